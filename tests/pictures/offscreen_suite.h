// A suite of picture tests that draw the game off-screen: one hidden window (for the GL
// context), the UI's font atlas and a target of the suite's size, made once for the suite.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "front/frame_renderer.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "host/core/world.h"

namespace duorun {

template <int Width, int Height>
class OffscreenSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        front::WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.hidden = true;
        options.vsync = false;
        window = std::make_unique<front::SdlWindow>(options);
        atlas = std::make_unique<front::TextAtlas>(front::TextAtlas::Load(DUORUN_FONT_FILE));
        target = std::make_unique<front::OffscreenTarget>(Width, Height);
    }
    static void TearDownTestSuite() {
        target.reset();
        atlas.reset();
        window.reset();
    }

    // The world drawn into the target, its pixels read back (RGBA).
    static std::vector<std::uint8_t> Draw(World& world) {
        target->Bind();
        front::FrameRenderer renderer(*atlas);
        renderer.Draw(world, Width, Height);
        std::vector<std::uint8_t> rgba;
        renderer.ReadPixels(Width, Height, rgba);
        return rgba;
    }

    static inline std::unique_ptr<front::SdlWindow> window;
    static inline std::unique_ptr<front::TextAtlas> atlas;
    static inline std::unique_ptr<front::OffscreenTarget> target;
};

}  // namespace duorun
