// SceneDrawList: what the 3D pass draws this frame, read from a world's render-facing state:
// the main camera's matrices and background, the light, the fog, and every visible mesh as an
// instance of its mesh with its world matrix and material colour. Broken meshes are drawn as
// their debris (boxes in the broken mesh's colour). The effects come apart, as see-through
// quads in world space sorted far to near: each live particle of a ParticleSystemRenderer (a
// square facing the camera, turned by the particle's rotation), each segment of a trail (a band
// facing the camera), and each sprite (its rectangle in the object's plane). Built once per
// frame into lists that keep their capacity, so steady play allocates nothing.
//
// It knows no GL: the GL pass (scene_pass.h) draws the lists, and tests read them.
#pragma once

#include <array>
#include <vector>

#include "host/core/math.h"
#include "host/render/primitive_mesh.h"

namespace duorun {
class World;
class GameObject;
class TrackRibbon;
struct Mesh;
}  // namespace duorun

namespace duorun::front {

struct MeshInstance {
    Matrix4 model{1.0f};
    Color color = Color::White();
};

// A see-through quad of the effects: four corners in world space, in order around the quad,
// each with its colour (alpha included).
struct EffectQuad {
    std::array<Vector3, 4> corners{};
    std::array<Color, 4> colors{};
    // how far ahead of the camera its middle lies, to draw the far ones first
    float depth = 0.0f;
};

// A generated mesh (the track ribbon) and how to draw it.
struct GeneratedInstance {
    const Mesh* mesh = nullptr;
    // the generator's component handle, stable for as long as the component lives
    std::uint64_t key = 0;
    MeshInstance instance;
};

class SceneDrawList {
public:
    // Reads `world` for a screen of width x height pixels.
    void Build(World& world, int width, int height);

    // ---- the view; with no main camera, nothing is drawn but the background
    bool HasCamera() const { return hasCamera_; }
    const Matrix4& View() const { return view_; }
    const Matrix4& Projection() const { return projection_; }
    Color Background() const { return background_; }

    // ---- light and fog
    // unit vector towards the light
    Vector3 LightDirection() const { return lightDirection_; }
    // the light's colour times its intensity
    Color LightColor() const { return lightColor_; }
    Color Ambient() const { return ambient_; }
    // 0 off, else the FogMode's number
    int FogMode() const { return fogMode_; }
    Color FogColor() const { return fogColor_; }
    float FogDensity() const { return fogDensity_; }
    float FogStart() const { return fogStart_; }
    float FogEnd() const { return fogEnd_; }

    // ---- what to draw
    const std::vector<MeshInstance>& Primitives(PrimitiveType type) const {
        return primitives_[static_cast<std::size_t>(type)];
    }
    const std::vector<GeneratedInstance>& Generated() const { return generated_; }
    // The particles, trail segments and sprites, far to near.
    const std::vector<EffectQuad>& Effects() const { return effects_; }
    // Instances of every kind this frame.
    std::size_t InstanceCount() const;

private:
    bool hasCamera_ = false;
    static Vector3 ShakeOffset(World& world);
    // The camera's place and axes, from the view drawn from, for the effects.
    struct Eye {
        Vector3 position{0, 0, 0};
        Vector3 right{1, 0, 0};
        Vector3 up{0, 1, 0};
        Vector3 forward{0, 0, 1};
    };
    void AddParticles(const GameObject& object, const Eye& eye);
    void AddTrail(const GameObject& object, const Eye& eye, double now);
    void AddSprite(const GameObject& object, const Eye& eye);
    void AddEffect(EffectQuad quad, const Eye& eye);

    Matrix4 view_{1.0f};
    Matrix4 projection_{1.0f};
    Color background_ = Color::Black();
    Vector3 lightDirection_{0, 1, 0};
    Color lightColor_ = Color::White();
    Color ambient_{0.45f, 0.45f, 0.5f, 1.0f};
    int fogMode_ = 0;
    Color fogColor_ = Color::White();
    float fogDensity_ = 0;
    float fogStart_ = 0;
    float fogEnd_ = 1;
    std::array<std::vector<MeshInstance>, kPrimitiveTypeCount> primitives_;
    std::vector<GeneratedInstance> generated_;
    std::vector<EffectQuad> effects_;
};

}  // namespace duorun::front
