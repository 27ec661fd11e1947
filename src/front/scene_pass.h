// ScenePass: draws a SceneDrawList with GL: clears to the camera's background, then every mesh
// instance, opaque, with one lit shader with fog (built once for each mode of fog). The built-in
// primitives are uploaded once and drawn instanced, one draw call per primitive; generated meshes
// are uploaded when first seen and again when their version moves. Then the effects (particles,
// trails, sprites) in one alpha-blended draw call, unlit and fogged, far to near, tested against
// the meshes' depth without writing it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "front/gl.h"
#include "front/scene_draw_list.h"
#include "front/shader_program.h"

namespace duorun::front {

class ScenePass {
public:
    // Needs a current GL context; throws FrontError when the shaders do not build.
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    void Draw(const SceneDrawList& list);

private:
    struct GpuMesh {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        std::uint32_t version = 0;
        // the frame in which a generated mesh was last drawn, to let go of stale ones
        std::uint64_t lastUsed = 0;
    };

    void Upload(GpuMesh& gpu, const Mesh& mesh);
    void Release(GpuMesh& gpu);
    void DrawInstances(const GpuMesh& gpu, const MeshInstance* instances, std::size_t count);
    void DrawEffects(const SceneDrawList& list, const Matrix4& viewProjection);

    // A lit program for meshes, with its uniforms' locations.
    struct MeshProgram {
        MeshProgram() = default;
        MeshProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
        // Makes it the current program, with the list's view, light and fog.
        void Use(const SceneDrawList& list, const Matrix4& viewProjection) const;
        ShaderProgram program;
        GLint viewProjection = -1, view = -1, lightDirection = -1, lightColor = -1, ambient = -1,
              fogColor = -1, fogParams = -1;
    };
    // The programs as built for one mode of fog (0 for none, then the FogMode's number): the
    // meshes lit at each pixel, the meshes with flat faces lit at a vertex, and the effects.
    static constexpr int kFogModes = 4;
    struct Programs {
        MeshProgram lit;
        MeshProgram flat;
        ShaderProgram effects;
        GLint effectsViewProjection = -1, effectsView = -1, effectsFogColor = -1,
              effectsFogParams = -1;
    };
    const Programs& ProgramsFor(int fogMode) const;

    std::array<Programs, kFogModes> programs_;
    std::array<GpuMesh, kPrimitiveTypeCount> primitives_{};
    // generated meshes by their generator's key
    std::unordered_map<std::uint64_t, GpuMesh> generated_;
    std::vector<std::uint64_t> stale_;
    // per-instance data: a model matrix and a colour, 20 floats each
    GLuint instanceBuffer_ = 0;
    std::vector<float> instanceData_;
    std::uint64_t frame_ = 0;

    // the effects' stream of vertices (a position and a colour, 7 floats each, six to a quad)
    GLuint effectsArray_ = 0;
    GLuint effectsBuffer_ = 0;
    std::vector<float> effectsData_;
};

}  // namespace duorun::front
