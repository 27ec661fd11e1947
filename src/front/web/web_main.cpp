// The browser platform layer: the game in a page's canvas through WebGL 2, with the same
// engine, content and renderer as the desktop window. Mouse and touch become the engine's
// input through PointerInput; the canvas fills the page and follows resizes and the device
// pixel ratio; the game pauses while the tab is hidden. The frame loop is the browser's
// animation frame, stepping the world at the fixed rate as the desktop loop does. Progress is
// kept in the page's local storage (storage_preferences.h), written soon after it changes and
// at once when the tab is hidden or left. One tab plays at a time: the page (web/index.html)
// starts the game only while it holds the browser's lock for it, and a second tab says that
// the game is open in another tab until the first one is closed.
//
// The page's address may carry two options, as the desktop program's --bot does:
//   ?bot=good|late|poor   a bot plays instead of the person
//   &fast=N               N fixed steps per animation frame (1 to 16): a time-lapse for tests
// Each frame the page's Module.duorunStatus tells what the game is at (frames drawn, the time
// of the first frame, the level's state, the stored level, the runner's turn), for tests.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/front_error.h"
#include "front/gl.h"
#include "front/pointer_input.h"
#include "front/screen_resize.h"
#include "front/text_atlas.h"
#include "front/web/storage_preferences.h"
#include "game/game_session.h"
#include "game/level_contents.h"
#include "game/narrated_play.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/score_manager.h"
#include "runner/player_behaviour.h"

// The page's local storage, and the page's address; in JavaScript.
// clang-format off
EM_JS(char*, duorun_storage_read, (const char* key), {
    var text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(int, duorun_storage_write, (const char* key, const char* text), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text)); return 1; }
    catch (e) { return 0; }
});
EM_JS(char*, duorun_page_option, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var copy = _malloc(size);
    stringToUTF8(value, copy, size);
    return copy;
});
EM_JS(void, duorun_status, (int frames, int steps, int state, int storedLevel, double turn), {
    var status = Module.duorunStatus || (Module.duorunStatus = {});
    if (frames === 1) status.firstFrameMs = performance.now();
    status.frames = frames;
    status.steps = steps;
    status.state = ["Playing", "Paused", "Won", "Lost", "NotPlaying"][state] || "";
    status.storedLevel = storedLevel;
    status.turn = turn;
});
// clang-format on

namespace duorun::front {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kPreferencesKey = "duorun.preferences";

// A text the page handed over (malloc'd) / empty.
std::optional<std::string> Take(char* text) {
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

class LocalStorage : public TextStorage {
public:
    std::optional<std::string> Read(const std::string& key) override {
        return Take(duorun_storage_read(key.c_str()));
    }
    bool Write(const std::string& key, const std::string& text) override {
        return duorun_storage_write(key.c_str(), text.c_str()) != 0;
    }
};

struct PageOptions {
    std::optional<RunnerBot::Skill> bot;
    int stepsPerFrame = 1;
};

PageOptions ReadPageOptions() {
    PageOptions options;
    if (const std::optional<std::string> bot = Take(duorun_page_option("bot"))) {
        if (*bot == "good") options.bot = RunnerBot::Skill::Good;
        if (*bot == "late") options.bot = RunnerBot::Skill::Late;
        if (*bot == "poor") options.bot = RunnerBot::Skill::Poor;
        if (!options.bot)
            std::fprintf(stderr, "duorun: unknown bot \"%s\" (good, late or poor)\n", bot->c_str());
    }
    if (const std::optional<std::string> fast = Take(duorun_page_option("fast")))
        options.stepsPerFrame = std::clamp(std::atoi(fast->c_str()), 1, 16);
    return options;
}

struct WebGame {
    WebGame(TextAtlas font, const PageOptions& page) : atlas(std::move(font)), options(page) {
        auto prefs = std::make_unique<StoragePreferences>(storage, kPreferencesKey, world.GetLog());
        // The page plays in one tab at a time (index.html holds a lock for it); where the
        // browser has no locks, a second tab's write still never takes the progress back.
        prefs->KeepHighest({LevelTracker::LEVEL_KEY, ScoreManager::BEST_SCORE_KEY});
        world.SetPreferences(std::move(prefs));
        GameSession::Options sessionOptions;
        sessionOptions.screenWidth = 720;
        sessionOptions.screenHeight = 1280;
        play = std::make_unique<NarratedPlay>(world, sessionOptions, options.bot);
    }

    void Step(float frame) {
        play->Step(frame);
        ++steps;
    }

    // What a test reads of the page.
    void TellStatus() {
        contents.Follow(world);
        double turn = 0.0;
        if (PlayerBehaviour* player = contents.Player())
            if (Transform* parts = player->PartsParent()) turn = parts->LocalEulerAngles().y;
        const LevelManager* levels = LevelManager::Instance();
        const int state = levels ? static_cast<int>(levels->LevelState()) : -1;
        duorun_status(frames, steps, state, world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1), turn);
    }

    // Writes what changed now: the tab may not come back.
    void Save() {
        try {
            world.Prefs().Flush();
        } catch (const PreferencesError& e) {
            std::fprintf(stderr, "duorun: %s\n", e.what());
        }
    }

    TextAtlas atlas;
    PageOptions options;
    LocalStorage storage;
    World world;
    std::unique_ptr<NarratedPlay> play;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<PointerInput> input;
    LevelContents contents;
    FixedStepClock clock{kFrame};
    double lastMs = -1.0;
    bool hidden = false;
    int width = 1;
    int height = 1;
    int frames = 0;
    int steps = 0;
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
    if (game.play->BotPlays()) return EM_TRUE;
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
    if (game.play->BotPlays()) return EM_TRUE;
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
    if (e->hidden) {
        game.input->CancelFingers();
        game.Save();
    }
    return EM_TRUE;
}

const char* OnLeave(int, const void*, void* data) {
    static_cast<WebGame*>(data)->Save();
    return nullptr;
}

EM_BOOL OnFrame(double timeMs, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    if (game.hidden) return EM_TRUE;
    FitCanvas(game);
    const double elapsed = game.lastMs < 0 ? 0.0 : (timeMs - game.lastMs) / 1000.0;
    game.lastMs = timeMs;
    const int steps = game.clock.Advance(elapsed) * game.options.stepsPerFrame;
    for (int i = 0; i < steps; ++i) game.Step(game.clock.Step());
    game.renderer->Draw(game.world, game.width, game.height);
    ++game.frames;
    game.TellStatus();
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

    g_game = new WebGame(TextAtlas::Load(DUORUN_FONT_FILE), ReadPageOptions());
    WebGame& game = *g_game;
    game.renderer = std::make_unique<FrameRenderer>(game.atlas);
    game.input = std::make_unique<PointerInput>(game.world.Get<InputState>());
    FitCanvas(game);
    std::printf("duorun: starting at level %d (progress kept in the page's storage)\n",
                game.play->Session().Levels().Level());

    emscripten_set_mousedown_callback(kCanvas, &game, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &game, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &game, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_visibilitychange_callback(&game, EM_TRUE, OnVisibility);
    emscripten_set_beforeunload_callback(&game, OnLeave);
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
