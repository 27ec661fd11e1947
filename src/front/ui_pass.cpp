/*
 * Uploads the glyph atlas once and then draws a UiDrawList's vertices as blended triangles in a
 * single call. The constructor records the UiVertex layout in a vertex array, and Draw refills the
 * one vertex buffer and reuses that layout. The vertex shader turns pixels into clip space, and
 * the fragment shader picks the shape from params.x. Attribute locations, the struct's fields and
 * the shader inputs must change together.
 */
#include "front/ui_pass.h"

#include <cstddef>
#include <cstdint>

#include "front/text_atlas.h"

namespace duorun::front {
namespace {

// Pixels count from the bottom-left, so no flip is needed: on a 720 by 1280 screen, (360, 1280)
// becomes (0, 1), the middle of the top edge.
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes: 0 solid, 1 text from the distance atlas, 2 disc, 3 ring filled clockwise from the top
// up to params.y, 4 diamond. The shapes' uv runs -1..1 across the quad.
const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
float edge(float d) {
    float w = max(fwidth(d), 0.0001);
    return clamp(0.5 - d / w, 0.0, 1.0);
}
void main() {
    int shape = int(vParams.x + 0.5);
    if (shape == 1) {
        float d = texture(uAtlas, vUv).r;
        float soft = vParams.w;
        float fill = smoothstep(0.5 - soft, 0.5 + soft, d);
        float outline = vParams.z > 0.0 ? smoothstep(0.5 - vParams.z - soft, 0.5 - vParams.z + soft, d) : 0.0;
        vec4 outer = vec4(vOutline.rgb, vOutline.a * outline);
        vec4 c = mix(outer, vColor, fill);
        fragColor = vec4(c.rgb, max(c.a, 0.0));
        if (fragColor.a <= 0.0) discard;
        return;
    }
    float coverage = 1.0;
    if (shape == 2) {
        coverage = edge(length(vUv) - 1.0);
    } else if (shape == 3) {
        float r = length(vUv);
        coverage = edge(max(r - 1.0, 0.72 - r));
        // the angle from the top, clockwise, as a fraction of a turn
        float turn = fract(atan(vUv.x, vUv.y) / 6.2831853 + 1.0);
        if (turn > vParams.y) coverage = 0.0;
    } else if (shape == 4) {
        coverage = edge(abs(vUv.x) + abs(vUv.y) - 1.0);
    }
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace

UiPass::UiPass(const TextAtlas& atlas) : program_("UI", kVertexShader, kFragmentShader) {
    screen_ = program_.Uniform("uScreen");
    atlasUnit_ = program_.Uniform("uAtlas");

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Atlas rows are tightly packed single bytes. With GL's default alignment of 4, a width of 510
    // would be read as 512 bytes per row and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.Pixels().data());
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, without which
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const GLsizei stride = sizeof(UiVertex);
    const auto at = [](std::size_t offset) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
    };
    glEnableVertexAttribArray(0);
    // Each pointer call stores the buffer bound at that moment in the vertex array, so both binds
    // must come first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, outline)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, params)));
    glBindVertexArray(0);
}

// The context that created these objects must still be current here.
UiPass::~UiPass() {
    glDeleteTextures(1, &atlasTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void UiPass::Draw(const UiDrawList& list, int width, int height) {
    const auto& vertices = list.Vertices();
    // An empty list returns before any GL state is touched.
    if (vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: source alpha 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.Id());
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(atlasUnit_, 0);
    glBindVertexArray(vertexArray_);
    // The vertex array does not remember this binding, and glBufferData fills whichever buffer is
    // bound.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A masked depth buffer would also ignore glClear, so writes are turned on again; the depth
    // test itself stays disabled on return.
    glDepthMask(GL_TRUE);
}

}  // namespace duorun::front
