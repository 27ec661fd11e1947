// FrameRenderer: draws one frame of a world into the current GL framebuffer: the 3D pass, then
// the UI over it. It reads only the world's render-facing state and knows nothing of windows,
// so every platform layer (a desktop window, a browser canvas) shares it. Its header keeps GL
// out of sight of the code that uses it.
#pragma once

#include <cstdint>
#include <vector>

#include <memory>

#include "front/scene_draw_list.h"
#include "front/ui_draw_list.h"

namespace duorun {
class World;
}

namespace duorun::front {

class TextAtlas;

class FrameRenderer {
public:
    // Needs a current GL context; `atlas` must outlive the renderer. Throws FrontError when the
    // shaders do not build.
    explicit FrameRenderer(const TextAtlas& atlas);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws `world` into a framebuffer of width x height pixels.
    void Draw(World& world, int width, int height);

    // Waits until the GPU has drawn everything asked of it (for timing).
    void Finish() const;

    // Ends a frame that no swap of a window ends (a picture drawn off-screen): sends it to the
    // GPU and waits until the frame before it is drawn. Without it the driver keeps every
    // frame's commands and buffers queued, and memory grows by each frame's worth.
    void EndFrame();
    // Frames ended and not yet known to be drawn (at most 1 after EndFrame).
    int FramesInFlight() const;

    // The pixels of the framebuffer drawn last, RGBA, rows from the top.
    void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

    const SceneDrawList& Scene() const { return sceneList_; }
    const UiDrawList& Ui() const { return uiList_; }

private:
    struct Passes;

    SceneDrawList sceneList_;
    UiDrawList uiList_;
    std::unique_ptr<Passes> passes_;
    // the fence after the frame ended last / null
    void* lastFrame_ = nullptr;
};

// A framebuffer of its own to draw into instead of a window's: for pictures taken off-screen.
class OffscreenTarget {
public:
    // Needs a current GL context; throws FrontError when the driver cannot make one that size.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes it the framebuffer that draws go to.
    void Bind() const;

private:
    void Release();

    // GL object names / 0 for none
    unsigned int framebuffer_ = 0;
    unsigned int color_ = 0;
    unsigned int depth_ = 0;
};

}  // namespace duorun::front
