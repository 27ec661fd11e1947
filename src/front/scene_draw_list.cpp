/*
 * Turns the world's current state into plain lists and values for one frame. Build empties the
 * previous lists, reads the camera and fog, then makes a single walk over the active objects that
 * both finds the light and sorts meshes into primitive, debris or generated instances. Generated
 * entries point at the ribbon's own mesh rather than copying it, so the list must be drawn before
 * that mesh is changed or destroyed.
 */
#include "front/scene_draw_list.h"

#include <cmath>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/camera_shake.h"
#include "host/render/debris.h"
#include "host/render/fracture.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/projection.h"
#include "host/render/render_settings.h"
#include "host/render/track_ribbon.h"

namespace duorun::front {
namespace {

// The light a scene without a directional light gets: from above, a little from the left and
// from behind the camera, so fronts and tops read apart.
const Vector3 kDefaultLightDirection = glm::normalize(Vector3(-0.35f, 1.0f, -0.55f));
// The most pieces one broken mesh shows.
constexpr int kMaxPieces = 32;

// A renderer without a material is drawn white.
Color MaterialColor(const Renderer& renderer) {
    const AssetRef<Material>& material = renderer.DrawnMaterial();
    const Material* m = material.get();
    return m ? m->MainColor() : Color::White();
}

// Packs the generation above the index, so handles that share an index but differ in generation
// get different keys. Generation 2 with index 5 gives 2 * 4294967296 + 5 = 8589934597.
std::uint64_t KeyOf(const Component& c) {
    const ObjectHandle h = c.Handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

}  // namespace

std::size_t SceneDrawList::InstanceCount() const {
    std::size_t n = generated_.size();
    for (const auto& list : primitives_) n += list.size();
    return n;
}

// The camera's shake from the impulses the game emitted, when the world's impulse port is the
// recorder that keeps them; another listener carries impulses out itself.
Vector3 SceneDrawList::ShakeOffset(World& world) {
    const auto* recorder =
        dynamic_cast<const RecordingCameraImpulseListener*>(&CameraImpulses::Of(world).Listener());
    // Without the recorder there are no impulses to read, so the camera stays unshaken.
    if (!recorder) return {0, 0, 0};
    return CameraShakeOffset(recorder->Impulses(), world.GetTime().TimeSinceStart());
}

void SceneDrawList::Build(World& world, int width, int height) {
    for (auto& list : primitives_) list.clear();
    generated_.clear();

    const Camera* camera = Camera::Main();
    // Without a camera, the matrices and background keep their values from the last build that had
    // one.
    hasCamera_ = camera != nullptr;
    if (camera) {
        // The shake moves the camera drawn from, never the camera the game reads.
        Matrix4 shaken(1.0f);
        // Moving the camera by an offset equals moving the world by its negative, applied before
        // the view matrix. A shake of 0.1 along x shifts everything drawn by -0.1 in world space.
        shaken[3] = Vector4(-ShakeOffset(world), 1.0f);
        view_ = ViewMatrix(*camera) * shaken;
        // A height of zero, as a minimised window may report, is replaced by 1 to avoid dividing
        // by zero.
        const float aspect =
            static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
        projection_ = ProjectionMatrix(*camera, aspect);
        background_ = camera->BackgroundColor();
    }

    const RenderSettings& settings = world.Get<RenderSettings>();
    // The scene shader branches on these numbers: 1 linear, 2 exponential, 3 exponential squared.
    // Zero matches no branch and leaves the colour unfogged.
    fogMode_ = settings.Fog() ? static_cast<int>(settings.GetFogMode()) : 0;
    fogColor_ = settings.FogColor();
    fogDensity_ = settings.FogDensity();
    fogStart_ = settings.FogStartDistance();
    fogEnd_ = settings.FogEndDistance();

    bool lit = false;
    lightDirection_ = kDefaultLightDirection;
    lightColor_ = {0.6f, 0.6f, 0.6f, 1.0f};
    const double now = world.GetTime().TimeSinceStart();
    std::array<DebrisPiece, kMaxPieces> pieces;

    world.ForEachActiveObject([&](GameObject& object) {
        const Transform& transform = object.GetTransform();
        // The first enabled directional light met in the walk wins; later ones are ignored.
        if (!lit) {
            if (const Light* light = object.GetComponent<Light>();
                light && light->Enabled() && light->Type() == LightType::Directional) {
                lit = true;
                // The light shines along its forward axis; the shader wants the way back to it.
                lightDirection_ = -glm::normalize(transform.Forward());
                const Color c = light->GetColor();
                const float k = light->Intensity();
                lightColor_ = {c.r * k, c.g * k, c.b * k, 1.0f};
            }
        }
        const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
        if (!renderer) return false;
        // Broken meshes are handled before the visibility test, so their debris shows even when
        // the renderer itself is hidden.
        if (const MeshFracture* fracture = object.GetComponent<MeshFracture>();
            fracture && fracture->IsBroken()) {
            // The age is subtracted in double and only then narrowed, which keeps short times
            // exact late in a long run. Only the first count entries of pieces belong to this
            // object; the array is reused between objects.
            const int count =
                PlaceDebris(fracture->Debris(), renderer->MeshCenter(), renderer->MeshSize(),
                            static_cast<float>(now - fracture->Debris().brokenAt), pieces);
            const Color color = MaterialColor(*renderer);
            for (int i = 0; i < count; ++i) {
                const DebrisPiece& p = pieces[static_cast<std::size_t>(i)];
                Matrix4 m = glm::mat4_cast(p.rotation);
                // Scaling the rotation's columns gives translation * rotation * scale without
                // further matrix products, so each box is sized along its own axes.
                m[0] *= p.size.x;
                m[1] *= p.size.y;
                m[2] *= p.size.z;
                m[3] = Vector4(p.position, 1.0f);
                primitives_[static_cast<std::size_t>(PrimitiveType::Box)].push_back({m, color});
            }
            return false;
        }
        if (!renderer->IsVisible()) return false;
        const Matrix4 placement = transform.LocalToWorldMatrix();
        const Color color = MaterialColor(*renderer);
        // This branch must return before the cast below, because a generated mesh has no slot in
        // the primitive lists.
        if (renderer->Mesh() == MeshKind::Generated) {
            if (const TrackRibbon* ribbon = object.GetComponent<TrackRibbon>()) {
                const Mesh& mesh = ribbon->GetMesh();
                if (!mesh.indices.empty())
                    generated_.push_back({&mesh, KeyOf(*ribbon), {placement, color}});
            }
            return false;
        }
        // The cast relies on MeshKind and PrimitiveType giving the built-in shapes the same
        // numbers.
        const auto type = static_cast<PrimitiveType>(static_cast<int>(renderer->Mesh()));
        // The mesh's own matrix applies first, then the object's placement in the world.
        primitives_[static_cast<std::size_t>(type)].push_back(
            {placement * renderer->MeshMatrix(), color});
        return false;
    });
}

}  // namespace duorun::front
