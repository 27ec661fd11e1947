// UiPass: draws a UiDrawList with GL over the 3D picture: screen-space quads in list order,
// alpha-blended, without depth, in one draw call. The glyph atlas is uploaded once.
#pragma once

#include "front/gl.h"
#include "front/shader_program.h"
#include "front/ui_draw_list.h"

namespace duorun::front {

class TextAtlas;

class UiPass {
public:
    // Needs a current GL context; throws FrontError when the shaders do not build.
    explicit UiPass(const TextAtlas& atlas);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(const UiDrawList& list, int width, int height);

private:
    ShaderProgram program_;
    GLint screen_ = -1, atlasUnit_ = -1;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint atlasTexture_ = 0;
};

}  // namespace duorun::front
