// SdlWindow: the desktop platform layer: a window with an OpenGL 3.3 core context, the clock,
// and the window's events turned into the engine's input (pointer_input.h). The only file that
// includes SDL is its .cpp; the renderer never sees it.
#pragma once

#include <memory>
#include <string>

#include "front/front_error.h"

namespace duorun::front {

class PointerInput;

// There is no display to open a window on (no X server or Wayland compositor reachable).
class NoDisplayError : public FrontError {
public:
    using FrontError::FrontError;
};

struct WindowOptions {
    std::string title = "duorun";
    // the window's size in screen points
    int width = 450;
    int height = 800;
    // a hidden window draws only off-screen (pictures, benchmarks)
    bool hidden = false;
    // wait for the display's refresh when presenting
    bool vsync = true;
};

// What the person asked of the game beyond pointer input, since the last PumpEvents that was
// handed these signals: the caller reads them and sets them back.
struct WindowSignals {
    // Escape (or a phone's back key) was pressed
    bool escape = false;
    // P was pressed
    bool pauseKey = false;
    // the window lost the keyboard focus (another window came in front)
    bool focusLost = false;
};

class SdlWindow {
public:
    // Opens the window and makes its GL context current. Throws NoDisplayError when there is no
    // display, FrontError when the window or an OpenGL 3.3 core context cannot be had; nothing
    // is left open then.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Whether a window could be opened at all: a display is reachable.
    static bool DisplayAvailable();

    // Hands the pending events to `input` (the screen size too, when the window was resized)
    // and returns false once the person asked to quit: the window was closed, or, without
    // `signals`, Escape (or a phone's back key) was pressed. With `signals`, Escape, P and the
    // loss of focus are set there instead, for the caller to decide on.
    bool PumpEvents(PointerInput& input, WindowSignals* signals = nullptr);
    // Shows what was drawn.
    void Present();

    // The drawable size in pixels (larger than the window's points on a high-density screen).
    int DrawableWidth() const;
    int DrawableHeight() const;
    // The display's density / 0 when it reports none.
    float Dpi() const;
    // Seconds on a monotonic clock.
    static double Seconds();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace duorun::front
