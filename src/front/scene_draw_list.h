// SceneDrawList: what the 3D pass draws this frame, read from a world's render-facing state:
// the main camera's matrices and background, the light, the fog, and every visible mesh as an
// instance of its mesh with its world matrix and material colour. Broken meshes are drawn as
// their debris (boxes in the broken mesh's colour). Built once per frame into lists that keep
// their capacity, so steady play allocates nothing.
//
// It knows no GL: the GL pass (scene_pass.h) draws the lists, and tests read them.
#pragma once

#include <array>
#include <vector>

#include "host/core/math.h"
#include "host/render/primitive_mesh.h"

namespace duorun {
class World;
class TrackRibbon;
struct Mesh;
}  // namespace duorun

namespace duorun::front {

struct MeshInstance {
    Matrix4 model{1.0f};
    Color color = Color::White();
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
    // Instances of every kind this frame.
    std::size_t InstanceCount() const;

private:
    bool hasCamera_ = false;
    static Vector3 ShakeOffset(World& world);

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
};

}  // namespace duorun::front
