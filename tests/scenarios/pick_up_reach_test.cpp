// Every pick-up of every shipped level can be collected: it lies within a half's reach of the
// path the body takes, on the ground or in the jump that the engine flies over a trampoline
// (take-off when a half first touches the trigger, the hop on the tween's eased progress).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/level_check.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/physics/spline.h"
#include "host/tween/ease.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/game_settings.h"

namespace duorun {
namespace {

// The runner as the shipped level objects build it.
constexpr float kHalfOffset = 0.5f;  // a half's distance from the body's centre
constexpr float kHalfRadius = 0.35f;
constexpr float kBodyHeight = 0.25f;  // the halves' centre above the surface
constexpr float kStep = 0.05f;        // along the track

struct PathPoint {
    Vector3 centre;  // of the body, at the halves' height
};

using level_geometry::Collect;
using level_geometry::Surface;

// Why a pick-up cannot be collected in level `t` / empty when it can.
std::vector<std::string> Unreachable(GameObject& level, const GameSettings& settings) {
    Transform* track = level.GetTransform().Find("Track");
    const Spline* spline = track ? track->GetGameObject().GetComponent<Spline>() : nullptr;
    if (!spline) return {level.Name() + ": no track"};
    std::vector<GameObject*> pickUps, trampolines, ground;
    Collect(level, settings.PickUpTag.c_str(), pickUps);
    Collect(level, settings.TrampolineTag.c_str(), trampolines);
    Collect(level, settings.TrampolineBaseTag.c_str(), ground);
    auto at = [&](float d) { return spline->SampleAtDistance(d).location; };

    // Where each trampoline's jump starts and ends, in distance along the track.
    std::vector<std::pair<float, float>> flights;
    std::vector<PathPoint> path;
    for (GameObject* t : trampolines) {
        const Vector3 p = t->GetTransform().Position();
        float best = 0.0f, nearest = 1e9f;
        for (float d = 0.0f; d <= spline->Length(); d += kStep) {
            const float gap = glm::length(at(d) - p);
            if (gap < nearest) nearest = gap, best = d;
        }
        const BoxCollider* trigger = t->GetComponent<BoxCollider>();
        const float takeOff = best - trigger->Size().z * 0.5f - kHalfRadius;
        const float surface = Surface(ground, at(takeOff));
        for (float s = 0.0f; s <= settings.JumpDuration; s += 0.005f) {
            const float e = EaseValue(kDefaultEase, s / settings.JumpDuration);
            Vector3 c = at(takeOff + settings.SplineSpeed * s);
            c.y = surface + kBodyHeight + settings.JumpPower * 4.0f * e * (1.0f - e);
            path.push_back({c});
        }
        flights.push_back({takeOff, takeOff + settings.SplineSpeed * settings.JumpDuration});
    }
    for (float d = 0.0f; d <= spline->Length(); d += kStep) {
        bool flying = false;
        for (auto [from, to] : flights) flying = flying || (d > from && d < to);
        if (flying) continue;
        Vector3 c = at(d);
        c.y = Surface(ground, c) + kBodyHeight;
        path.push_back({c});
    }

    std::vector<std::string> problems;
    for (GameObject* pickUp : pickUps) {
        const Vector3 p = pickUp->GetTransform().Position();
        const float reach = kHalfRadius + pickUp->GetComponent<SphereCollider>()->Radius();
        float gap = 1e9f;
        for (const PathPoint& q : path) {
            if (std::abs(p.z - q.centre.z) > 2.0f) continue;  // too far along the track
            const float sideways = std::hypot(p.x - q.centre.x, p.z - q.centre.z);
            gap =
                std::min(gap, std::hypot(std::max(0.0f, sideways - kHalfOffset), p.y - q.centre.y));
        }
        if (gap >= reach)
            problems.push_back(level.Name() + "/" + pickUp->Name() + " is " + std::to_string(gap) +
                               " from the nearest place a half passes");
    }
    return problems;
}

TEST(PickUps, EveryPickUpOfEveryShippedLevelIsWithinReach) {
    World world;
    GameSession session(world, GameSession::Options{});
    LevelProvider* provider = LevelGenerationManager::Instance()->Provider();
    ASSERT_NE(provider, nullptr);
    std::vector<GameObject*> levels;
    for (const auto& t : provider->Levels()) levels.push_back(t.Get());
    for (const auto& s : provider->SpecialLevels()) levels.push_back(s.Template.Get());
    ASSERT_EQ(levels.size(), 12u);
    const GameSettings settings;
    int counted = 0;
    for (GameObject* level : levels) {
        ASSERT_NE(level, nullptr);
        std::vector<GameObject*> pickUps;
        Collect(*level, settings.PickUpTag.c_str(), pickUps);
        counted += static_cast<int>(pickUps.size());
        for (const std::string& problem : Unreachable(*level, settings)) ADD_FAILURE() << problem;
    }
    EXPECT_GT(counted, 300);
}

}  // namespace
}  // namespace duorun
