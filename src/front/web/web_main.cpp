// The browser platform layer: the game in a page's canvas through WebGL 2, with the same
// engine, content and renderer as the desktop window. Mouse and touch become the engine's
// input through PointerInput; the canvas fills the page and follows resizes and the device
// pixel ratio; the game pauses while the tab is hidden. The frame loop is the browser's
// animation frame, stepping the world at the fixed rate as the desktop loop does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/front_error.h"
#include "front/gl.h"
#include "front/pointer_input.h"
#include "front/screen_resize.h"
#include "front/text_atlas.h"
#include "game/game_session.h"
#include "game/play_narrator.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"

namespace duorun::front {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr float kFrame = 1.0f / 60.0f;

struct WebGame {
    explicit WebGame(TextAtlas font) : atlas(std::move(font)) {
        world.SetPreferences(std::make_unique<MemoryPreferences>());
        session = std::make_unique<GameSession>(world, GameSession::Options{});
        narrator = std::make_unique<PlayNarrator>(
            world, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    }

    TextAtlas atlas;
    World world;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<PlayNarrator> narrator;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<PointerInput> input;
    FixedStepClock clock{kFrame};
    double lastMs = -1.0;
    bool hidden = false;
    int width = 1;
    int height = 1;
};

// The page lives as long as the tab: the game is never torn down.
WebGame* g_game = nullptr;

// The canvas' size in device pixels, set as its drawing buffer's size.
void FitCanvas(WebGame& game) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (w != game.width || h != game.height) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        game.width = w;
        game.height = h;
    }
    ResizeScreen(game.world, w, h, static_cast<float>(96.0 * ratio));
}

float Ratio() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    const float x = static_cast<float>(e->targetX) * Ratio();
    const float y = static_cast<float>(e->targetY) * Ratio();
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        game.input->MouseMove(x, y);
    else if (e->button == 0)
        game.input->MouseButton(0, type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const float x = static_cast<float>(t.targetX) * Ratio();
        const float y = static_cast<float>(t.targetY) * Ratio();
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            game.input->FingerDown(t.identifier, x, y);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            game.input->FingerMove(t.identifier, x, y);
        else
            game.input->FingerUp(t.identifier, x, y);
    }
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    game.hidden = e->hidden;
    // Coming back does not make up for the time away.
    game.lastMs = -1.0;
    if (e->hidden) game.input->CancelFingers();
    return EM_TRUE;
}

EM_BOOL OnFrame(double timeMs, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    if (game.hidden) return EM_TRUE;
    FitCanvas(game);
    const double elapsed = game.lastMs < 0 ? 0.0 : (timeMs - game.lastMs) / 1000.0;
    game.lastMs = timeMs;
    const int steps = game.clock.Advance(elapsed);
    for (int i = 0; i < steps; ++i) {
        game.world.Step(game.clock.Step());
        game.narrator->AfterStep();
    }
    game.renderer->Draw(game.world, game.width, game.height);
    return EM_TRUE;
}

int Start() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        std::fprintf(stderr, "duorun: this browser offers no WebGL 2\n");
        return 1;
    }
    emscripten_webgl_make_context_current(context);

    g_game = new WebGame(TextAtlas::Load(DUORUN_FONT_FILE));
    WebGame& game = *g_game;
    game.renderer = std::make_unique<FrameRenderer>(game.atlas);
    game.input = std::make_unique<PointerInput>(game.world.Get<InputState>());
    FitCanvas(game);

    emscripten_set_mousedown_callback(kCanvas, &game, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &game, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &game, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_visibilitychange_callback(&game, EM_TRUE, OnVisibility);
    emscripten_request_animation_frame_loop(OnFrame, &game);
    return 0;
}

}  // namespace
}  // namespace duorun::front

int main() {
    try {
        return duorun::front::Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "duorun: %s\n", e.what());
        return 1;
    }
}
