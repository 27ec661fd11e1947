// Contact detection and ray casts on a level-sized track: about 2,000 static colliders in
// pieces along z (ground, obstacles, pick-ups) and one runner body with two halves moving
// down the track at cruising speed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/physics/body.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"

namespace duorun {
namespace {

constexpr float kPieceLength = 10.0f;
constexpr int kCollidersPerPiece = 10;
constexpr float kSpeed = 8.0f;

struct TrackScene {
    explicit TrackScene(int colliders) {
        GameObject& level = world.CreateObject("level");
        pieces = colliders / kCollidersPerPiece;
        for (int p = 0; p < pieces; ++p) {
            GameObject& piece = level.CreateChild("piece");
            piece.GetTransform().SetLocalPosition({0, 0, static_cast<float>(p) * kPieceLength});
            GameObject& ground = piece.CreateChild("ground");
            ground.SetTag("TrampolineBase");
            ground.AddComponent<BoxCollider>(Vector3(0, -0.25f, kPieceLength * 0.5f),
                                             Vector3(5, 0.5f, kPieceLength));
            for (int k = 1; k < kCollidersPerPiece; ++k) {
                GameObject& thing = piece.CreateChild("thing");
                const float side = k % 2 == 0 ? -1.0f : 1.0f;
                thing.GetTransform().SetLocalPosition({side, 0.5f, static_cast<float>(k)});
                if (k % 3 == 0) {
                    thing.AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.3f).SetIsTrigger(true);
                } else {
                    thing.AddComponent<BoxCollider>(Vector3(0, 0, 0), Vector3(1, 1, 0.3f));
                }
            }
        }
        GameObject& body = level.CreateChild("runner");
        body.AddComponent<Body>();
        for (float side : {-0.5f, 0.5f}) {
            GameObject& half = body.CreateChild("half");
            half.GetTransform().SetLocalPosition({side, 0.5f, 0});
            half.AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.4f);
        }
        runner = &body.GetTransform();
    }

    // Moves the runner by one physics step, starting over at the end of the track.
    void Advance(float dt) {
        z += kSpeed * dt;
        if (z > static_cast<float>(pieces) * kPieceLength) z = 0.0f;
        runner->SetLocalPosition({0, 0, z});
    }

    World world;
    Transform* runner = nullptr;
    int pieces = 0;
    float z = 0.0f;
};

// A whole frame that runs exactly one physics step.
void BM_FrameWithOnePhysicsStep(benchmark::State& state) {
    TrackScene scene(static_cast<int>(state.range(0)));
    const float dt = scene.world.GetTime().FixedDeltaTime();
    for (int i = 0; i < 100; ++i) {
        scene.Advance(dt);
        scene.world.Step(dt);
    }
    for (auto _ : state) {
        scene.Advance(dt);
        scene.world.Step(dt);
    }
    state.counters["colliders"] = static_cast<double>(scene.world.Get<Physics>().ColliderCount());
}
BENCHMARK(BM_FrameWithOnePhysicsStep)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The contact pass alone.
void BM_DetectContacts(benchmark::State& state) {
    TrackScene scene(static_cast<int>(state.range(0)));
    Physics& physics = scene.world.Get<Physics>();
    const float dt = scene.world.GetTime().FixedDeltaTime();
    for (auto _ : state) {
        scene.Advance(dt);
        physics.DetectContacts();
    }
}
BENCHMARK(BM_DetectContacts)->Arg(200)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The runner's height check: one downward ray of unlimited length, every hit.
void BM_DownwardRayCast(benchmark::State& state) {
    TrackScene scene(static_cast<int>(state.range(0)));
    Physics& physics = scene.world.Get<Physics>();
    std::vector<RayHit> hits;
    const float dt = scene.world.GetTime().FixedDeltaTime();
    std::size_t total = 0;
    for (auto _ : state) {
        scene.Advance(dt);
        physics.CastRay(scene.runner->Position() + Vector3(0, 1, 0), Vector3(0, -1, 0), hits);
        total += hits.size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DownwardRayCast)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The shape of the shipped game's physics step: a turned player whose two halves are bodies
// under a holder, a downward ray from the holder that sets its height again (to the same value
// on flat ground), a finish rig set again to where it stands, a camera rig with no colliders
// that follows, then the contact pass.
struct RunnerScene {
    RunnerScene() : track(2000) {
        World& world = track.world;
        GameObject& level = *track.runner->GetGameObject().Parent();
        track.runner->GetGameObject().SetActive(false);
        GameObject& player = level.CreateChild("player");
        GameObject& holder = player.CreateChild("holder");
        for (float side : {-0.5f, 0.5f}) {
            GameObject& half = holder.CreateChild("half");
            half.GetTransform().SetLocalPosition({side, 0.5f, 0});
            half.AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.4f);
            half.AddComponent<Body>();
        }
        GameObject& rig = level.CreateChild("finishRig");
        rig.GetTransform().SetLocalPosition(
            {0, 0, static_cast<float>(track.pieces) * kPieceLength});
        GameObject& finishHolder = rig.CreateChild("finishHolder");
        GameObject& finishBody = finishHolder.CreateChild("finishBody");
        finishBody.AddComponent<SphereCollider>(Vector3(0, 0.5f, 0), 0.4f);
        finishBody.AddComponent<Body>();
        GameObject& camera = world.CreateObject("camera");
        for (int k = 0; k < 3; ++k) camera.CreateChild("part").CreateChild("lens");
        this->player = &player.GetTransform();
        this->holder = &holder.GetTransform();
        this->rig = &rig.GetTransform();
        this->camera = &camera.GetTransform();
        physics = &world.Get<Physics>();
    }

    void Step(float dt) {
        z += kSpeed * dt;
        if (z > static_cast<float>(track.pieces) * kPieceLength) z = 0.0f;
        player->SetLocalPosition({0.3f * std::sin(z * 0.1f), 0, z});
        player->SetLocalEulerAngles({0, 5.0f * std::cos(z * 0.1f), 0});
        camera->SetPosition(player->Position() + Vector3(0, 6, -8));
        const Vector3 parts = holder->Position();
        physics->CastRay(parts + Vector3(0, 1, 0), Vector3(0, -1, 0), hits);
        for (const RayHit& hit : hits) {
            if (!hit.collider->CompareTag("TrampolineBase")) continue;
            Vector3 local = holder->LocalPosition();
            local.y = hit.point.y;
            holder->SetLocalPosition(local);
            break;
        }
        rig->SetLocalPosition(rig->LocalPosition());
        physics->DetectContacts();
    }

    TrackScene track;
    Physics* physics = nullptr;
    Transform* player = nullptr;
    Transform* holder = nullptr;
    Transform* rig = nullptr;
    Transform* camera = nullptr;
    std::vector<RayHit> hits;
    float z = 0.0f;
};

void BM_RunnerStep(benchmark::State& state) {
    RunnerScene scene;
    const float dt = scene.track.world.GetTime().FixedDeltaTime();
    for (int i = 0; i < 100; ++i) scene.Step(dt);
    for (auto _ : state) scene.Step(dt);
}
BENCHMARK(BM_RunnerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace duorun

BENCHMARK_MAIN();
