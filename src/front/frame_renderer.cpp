/*
 * Turns a world into GL calls in two stages per pass: a draw list is built from the world, then
 * the pass that goes with it draws that list. Draw fills whatever framebuffer is bound, so a
 * picture off-screen takes OffscreenTarget::Bind, then Draw, then ReadPixels or EndFrame. EndFrame
 * leaves one fence in lastFrame_, which FramesInFlight polls and the next EndFrame waits for and
 * deletes. The GL context must be current for all of it, destructors included.
 */
#include "front/frame_renderer.h"

#include <algorithm>
#include <string>

#include "front/front_error.h"
#include "front/gl.h"
#include "front/scene_pass.h"
#include "front/ui_pass.h"

namespace duorun::front {

struct FrameRenderer::Passes {
    explicit Passes(const TextAtlas& atlas) : ui(atlas) {}
    ScenePass scene;
    UiPass ui;
};

FrameRenderer::FrameRenderer(const TextAtlas& atlas)
    : uiList_(atlas), passes_(std::make_unique<Passes>(atlas)) {}

// Defined here because unique_ptr can only delete Passes where the type is complete.
FrameRenderer::~FrameRenderer() {
    if (lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
}

void FrameRenderer::Draw(World& world, int width, int height) {
    glViewport(0, 0, width, height);
    sceneList_.Build(world, width, height);
    passes_->scene.Draw(sceneList_);
    uiList_.Build(world);
    passes_->ui.Draw(uiList_, width, height);
}

void FrameRenderer::Finish() const {
    glFinish();
}

void FrameRenderer::EndFrame() {
    // The new fence goes in before the wait for the old one, so the CPU can run one frame ahead:
    // ending frame 3 waits for frame 2 while frame 3 may still be drawing. The flush sends this
    // fence to the GPU, since FramesInFlight only polls and would not push it out.
    const GLsync ended = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (lastFrame_) {
        const auto before = static_cast<GLsync>(lastFrame_);
        // a second at a time until it is drawn; the driver reports a lost context as a failure
        constexpr GLuint64 kSecond = 1000000000;
        GLenum state = GL_TIMEOUT_EXPIRED;
        while (state == GL_TIMEOUT_EXPIRED)
            state = glClientWaitSync(before, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
        glDeleteSync(before);
    }
    lastFrame_ = ended;
}

int FrameRenderer::FramesInFlight() const {
    if (!lastFrame_) return 0;
    // If the query fails it writes nothing, and the frame then counts as drawn.
    GLint status = GL_SIGNALED;
    glGetSynciv(static_cast<GLsync>(lastFrame_), GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED ? 0 : 1;
}

void FrameRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    // Rows must follow each other without padding, as the size given to rgba assumes, whatever
    // alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads from the bottom row up.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    // The picture is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

OffscreenTarget::OffscreenTarget(int width, int height) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // No destructor runs for an object whose constructor throws, so the GL objects are deleted
        // here.
        Release();
        throw FrontError("the graphics driver cannot draw a " + std::to_string(width) + "x" +
                         std::to_string(height) + " picture off-screen");
    }
}

OffscreenTarget::~OffscreenTarget() {
    Release();
}

void OffscreenTarget::Release() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace duorun::front
