#include "front/scene_pass.h"

#include <string>

#include "host/render/mesh.h"

namespace duorun::front {
namespace {

// These must match the layout locations in the vertex shader. A mat4 takes four locations, 2 to 5,
// so the colour starts at 6.
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6;
// Sixteen floats of matrix and four of colour, making a stride of 80 bytes.
constexpr int kFloatsPerInstance = 20;

// What both mesh programs take: a mesh vertex, its instance's placement and colour, and the
// camera.
const char* kMeshInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
)";

const char* kVertexShader = R"(
out vec3 vNormal;
out vec4 vColor;
out float vDistance;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    vDistance = length((uView * world).xyz);
    gl_Position = uViewProjection * world;
}
)";

// How much of the fog's colour a pixel takes at a distance from the eye, for the FOG_MODE the
// program is built for (0 none, 1 linear, 2 exponential, 3 exponential squared).
const char* kFog = R"(
uniform vec3 uFogColor;
uniform vec3 uFogParams;
float fogAmount(float distance) {
    float fog = 0.0;
#if FOG_MODE == 1
    fog = clamp((distance - uFogParams.y) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
#elif FOG_MODE == 2
    fog = 1.0 - exp(-uFogParams.x * distance);
#elif FOG_MODE == 3
    float d = uFogParams.x * distance;
    fog = 1.0 - exp(-d * d);
#endif
    return fog;
}
)";

const char* kFragmentShader = R"(
in vec3 vNormal;
in vec4 vColor;
in float vDistance;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uLightDirection), 0.0);
    vec3 color = vColor.rgb * (uAmbient + uLightColor * diffuse);
    fragColor = vec4(mix(color, uFogColor, fogAmount(vDistance)), 1.0);
}
)";

// Meshes whose faces are flat, each face's vertices with its one normal (boxes, quads): the
// light is the same all over a face, so it is worked out once at a vertex and the face takes
// it from its last vertex as it is, where the lit shader would interpolate the same normal
// and shade every pixel with it. Only the fog is left to each pixel.
const char* kFlatVertexShader = R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec3 vColor;
out float vDistance;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
    float diffuse = max(dot(n, uLightDirection), 0.0);
    vColor = aColor.rgb * (uAmbient + uLightColor * diffuse);
    vDistance = length((uView * world).xyz);
    gl_Position = uViewProjection * world;
}
)";

const char* kFlatFragmentShader = R"(
flat in vec3 vColor;
in float vDistance;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vColor, uFogColor, fogAmount(vDistance)), 1.0);
}
)";

// The effects: unlit colours, fogged like the meshes, blended by their alpha.
const char* kEffectsVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec4 vColor;
out float vDistance;
void main() {
    vColor = aColor;
    vDistance = length((uView * vec4(aPosition, 1.0)).xyz);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kEffectsFragmentShader = R"(
in vec4 vColor;
in float vDistance;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vColor.rgb, uFogColor, fogAmount(vDistance)), vColor.a);
}
)";

// The primitives whose every face is flat, its vertices all with the face's normal.
bool HasFlatFaces(PrimitiveType type) {
    return type == PrimitiveType::Box || type == PrimitiveType::Quad;
}

constexpr int kFloatsPerEffectVertex = 7;
// The corners of a quad's two triangles.
constexpr int kEffectCorners[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

ScenePass::ScenePass() {
    for (int mode = 0; mode < kFogModes; ++mode) {
        // The fog's mode is compiled in: a software renderer works out both sides of a branch
        // at every pixel, so a mode chosen by a uniform cost every mode's fog at each of them.
        const std::string define = "#define FOG_MODE " + std::to_string(mode) + "\n";
        const std::string suffix =
            mode == 0 ? std::string() : " (fog " + std::to_string(mode) + ")";
        Programs& p = programs_[static_cast<std::size_t>(mode)];
        p.lit = MeshProgram("scene" + suffix, (kMeshInputs + std::string(kVertexShader)).c_str(),
                            (define + kFog + kFragmentShader).c_str());
        p.flat = MeshProgram("scene, flat faces" + suffix,
                             (kMeshInputs + std::string(kFlatVertexShader)).c_str(),
                             (define + kFog + kFlatFragmentShader).c_str());
        p.effects = ShaderProgram("effects" + suffix, kEffectsVertexShader,
                                  (define + kFog + kEffectsFragmentShader).c_str());
        p.effectsViewProjection = p.effects.Uniform("uViewProjection");
        p.effectsView = p.effects.Uniform("uView");
        p.effectsFogColor = p.effects.Uniform("uFogColor");
        p.effectsFogParams = p.effects.Uniform("uFogParams");
    }
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &effectsArray_);
    glGenBuffers(1, &effectsBuffer_);
    glBindVertexArray(effectsArray_);
    glBindBuffer(GL_ARRAY_BUFFER, effectsBuffer_);
    const GLsizei stride = kFloatsPerEffectVertex * sizeof(float);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(std::uintptr_t{3 * sizeof(float)}));
    glBindVertexArray(0);
    for (int i = 0; i < kPrimitiveTypeCount; ++i)
        Upload(primitives_[static_cast<std::size_t>(i)],
               MakePrimitiveMesh(static_cast<PrimitiveType>(i)));
}

ScenePass::MeshProgram::MeshProgram(const std::string& name, const char* vertexSource,
                                    const char* fragmentSource)
    : program(name, vertexSource, fragmentSource),
      viewProjection(program.Uniform("uViewProjection")),
      view(program.Uniform("uView")),
      lightDirection(program.Uniform("uLightDirection")),
      lightColor(program.Uniform("uLightColor")),
      ambient(program.Uniform("uAmbient")),
      fogColor(program.Uniform("uFogColor")),
      fogParams(program.Uniform("uFogParams")) {}

void ScenePass::MeshProgram::Use(const SceneDrawList& list, const Matrix4& viewProjection) const {
    glUseProgram(program.Id());
    glUniformMatrix4fv(this->viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniformMatrix4fv(view, 1, GL_FALSE, &list.View()[0][0]);
    const Vector3 l = list.LightDirection();
    glUniform3f(lightDirection, l.x, l.y, l.z);
    const Color lc = list.LightColor(), a = list.Ambient(), fog = list.FogColor();
    glUniform3f(lightColor, lc.r, lc.g, lc.b);
    glUniform3f(ambient, a.r, a.g, a.b);
    glUniform3f(fogColor, fog.r, fog.g, fog.b);
    glUniform3f(fogParams, list.FogDensity(), list.FogStart(), list.FogEnd());
}

const ScenePass::Programs& ScenePass::ProgramsFor(int fogMode) const {
    // (a mode the shaders do not know draws without fog, as it always did)
    const int mode = fogMode > 0 && fogMode < kFogModes ? fogMode : 0;
    return programs_[static_cast<std::size_t>(mode)];
}

ScenePass::~ScenePass() {
    for (GpuMesh& m : primitives_) Release(m);
    for (auto& [key, m] : generated_) Release(m);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &effectsArray_);
    glDeleteBuffers(1, &effectsBuffer_);
}

void ScenePass::Release(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
    // Zeroed names make a later Upload create fresh objects instead of using deleted ones.
    gpu = {};
}

// Fills a mesh's buffers and records its attribute layout in its vertex array. A repeated upload
// keeps the same GL names and replaces their contents, so a changed mesh needs no release first.
void ScenePass::Upload(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vertexArray) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    glBindVertexArray(gpu.vertexArray);
    // Positions then normals, one after the other in one buffer.
    const auto half = static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(Vector3));
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, half * 2, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, half, mesh.positions.data());
    // Copies as many bytes as the positions take, so the mesh must have one normal per position.
    // With 100 vertices of 12 bytes, normals start at byte 1200.
    glBufferSubData(GL_ARRAY_BUFFER, half, half, mesh.normals.data());
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(half)));
    // The index buffer binding is stored in the bound vertex array, so this has to happen before
    // the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // The instance attributes come from the shared instance buffer, one entry per instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(kModel + k);
        // The four matrix columns start at bytes 0, 16, 32 and 48 of each instance, and the colour
        // follows at 64.
        glVertexAttribPointer(kModel + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(std::uintptr_t{k * 4 * sizeof(float)}));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kModel + k, 1);
    }
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(std::uintptr_t{16 * sizeof(float)}));
    glVertexAttribDivisor(kColor, 1);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu.version = mesh.version;
}

void ScenePass::DrawInstances(const GpuMesh& gpu, const MeshInstance* instances,
                              std::size_t count) {
    if (count == 0 || gpu.indexCount == 0) return;
    instanceData_.resize(count * kFloatsPerInstance);
    float* out = instanceData_.data();
    for (std::size_t i = 0; i < count; ++i) {
        // The matrix is stored column by column, the order in which the shader rebuilds it from
        // its four attributes.
        const float* m = &instances[i].model[0][0];
        for (int k = 0; k < 16; ++k) *out++ = m[k];
        const Color& c = instances[i].color;
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
        *out++ = c.a;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Replaces the whole store for each batch. The vertex arrays refer to the buffer by name, so
    // they see the new contents without setting their pointers again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.data(), GL_STREAM_DRAW);
    glBindVertexArray(gpu.vertexArray);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

void ScenePass::Draw(const SceneDrawList& list) {
    ++frame_;
    const Color bg = list.Background();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!list.HasCamera()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Meshes wind their outer faces clockwise on screen (mesh.h): this engine's space is
    // left-handed.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    const Programs& p = ProgramsFor(list.FogMode());
    const Matrix4 viewProjection = list.Projection() * list.View();
    p.lit.Use(list, viewProjection);

    // The track first: it covers most of the picture, and what it hides then fails the depth
    // test before any shading (software renderers gain the most from that).
    for (const GeneratedInstance& g : list.Generated()) {
        GpuMesh& gpu = generated_[g.key];
        if (gpu.version != g.mesh->version || !gpu.vertexArray) Upload(gpu, *g.mesh);
        gpu.lastUsed = frame_;
        DrawInstances(gpu, &g.instance, 1);
    }
    const MeshProgram* current = &p.lit;
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        const auto type = static_cast<PrimitiveType>(i);
        const auto& instances = list.Primitives(type);
        if (instances.empty()) continue;
        const MeshProgram* wanted = HasFlatFaces(type) ? &p.flat : &p.lit;
        if (wanted != current) wanted->Use(list, viewProjection);
        current = wanted;
        DrawInstances(primitives_[static_cast<std::size_t>(i)], instances.data(), instances.size());
    }
    // Meshes not drawn for a while belong to objects that have gone.
    if (frame_ % 120 == 0) {
        stale_.clear();
        for (const auto& [key, m] : generated_)
            if (frame_ - m.lastUsed > 120) stale_.push_back(key);
        for (std::uint64_t key : stale_) {
            Release(generated_[key]);
            generated_.erase(key);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    DrawEffects(list, viewProjection);
}

void ScenePass::DrawEffects(const SceneDrawList& list, const Matrix4& viewProjection) {
    const std::vector<EffectQuad>& quads = list.Effects();
    if (quads.empty()) return;
    effectsData_.resize(quads.size() * 6 * kFloatsPerEffectVertex);
    float* out = effectsData_.data();
    for (const EffectQuad& q : quads) {
        for (int corner : kEffectCorners) {
            const Vector3& p = q.corners[static_cast<std::size_t>(corner)];
            const Color& c = q.colors[static_cast<std::size_t>(corner)];
            *out++ = p.x;
            *out++ = p.y;
            *out++ = p.z;
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
            *out++ = c.a;
        }
    }
    // Behind the meshes they are hidden; among themselves the order they come in decides.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Programs& p = ProgramsFor(list.FogMode());
    glUseProgram(p.effects.Id());
    glUniformMatrix4fv(p.effectsViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniformMatrix4fv(p.effectsView, 1, GL_FALSE, &list.View()[0][0]);
    const Color fog = list.FogColor();
    glUniform3f(p.effectsFogColor, fog.r, fog.g, fog.b);
    glUniform3f(p.effectsFogParams, list.FogDensity(), list.FogStart(), list.FogEnd());
    glBindVertexArray(effectsArray_);
    glBindBuffer(GL_ARRAY_BUFFER, effectsBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectsData_.size() * sizeof(float)),
                 effectsData_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace duorun::front
