// The browser platform layer: the game in a page's canvas through WebGL 2, with the same
// engine, content and renderer as the desktop window. Mouse and touch become the engine's
// input through PointerInput; the canvas fills the page and follows resizes and the device
// pixel ratio; a hidden tab pauses the level (the pause screen shows when it comes back). Sound
// is Web Audio, started on the first tap; haptic pulses are vibration patterns where the
// browser offers vibration. The frame loop is the browser's
// animation frame, stepping the world at the fixed rate as the desktop loop does. Progress is
// kept in the page's local storage (storage_preferences.h), written soon after it changes and
// at once when the tab is hidden or left. One tab plays at a time: the page (web/index.html)
// starts the game only while it holds the browser's lock for it, and a second tab says that
// the game is open in another tab until the first one is closed.
//
// The page's address may carry two options, as the desktop program's --bot does:
//   ?bot=good|late|poor   a bot plays instead of the person
//   &fast=N               N fixed steps per animation frame (1 to 16): a time-lapse for tests
// The page records the run's input from its start: the page's "save replay" button (an element
// of id save-replay) or the key R downloads it as a replay file, which `duorun --replay` plays on
// the desktop.
// Each frame the page's Module.duorunStatus tells what the game is at (frames drawn, the time
// of the first frame, the level's state, the stored level, the runner's turn), for tests.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "effects/feedback_settings.h"
#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/front_error.h"
#include "front/gl.h"
#include "front/pointer_input.h"
#include "front/text_atlas.h"
#include "front/web/storage_preferences.h"
#include "game/content_hash.h"
#include "game/game_session.h"
#include "game/level_contents.h"
#include "game/live_content.h"
#include "game/replay.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "host/ports/haptics.h"
#include "host/ui/canvas_group.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/pause_controller.h"
#include "level_flow/score_manager.h"
#include "runner/player_behaviour.h"
#include "ui/drag_hint.h"
#include "ui/pause_screen.h"
#include "ui/settings_screen.h"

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
// The canvas' top-left corner in CSS pixels of the page: it may sit off the page's corner (the
// safe-area insets, the landscape pillars), and mouse moves are listened to on the document.
EM_JS(double, duorun_canvas_left, (), {
    return Module.canvas.getBoundingClientRect().left;
});
EM_JS(double, duorun_canvas_top, (), {
    return Module.canvas.getBoundingClientRect().top;
});
EM_JS(void, duorun_status, (int frames, int steps, int state, int storedLevel, double turn,
                            int screens), {
    var status = Module.duorunStatus || (Module.duorunStatus = {});
    if (frames === 1) status.firstFrameMs = performance.now();
    status.frames = frames;
    status.steps = steps;
    status.state = ["Playing", "Paused", "Won", "Lost", "NotPlaying"][state] || "";
    status.storedLevel = storedLevel;
    status.turn = turn;
    status.pauseScreen = (screens & 1) !== 0;
    status.settingsOpen = (screens & 2) !== 0;
    status.hint = (screens & 4) !== 0;
    status.soundOn = (screens & 8) !== 0;
    status.musicOn = (screens & 16) !== 0;
    status.vibrationOn = (screens & 32) !== 0;
});
// Web Audio. Browsers let a page make sound only after a gesture: the context is made (or
// resumed) on the first tap, click or key, and sounds asked for before then are dropped; the
// music asked for starts once the context and its sound are there. The sounds are the
// preloaded data/sounds/*.wav, decoded once the context exists.
EM_JS(void, duorun_audio_setup, (), {
    var audio = Module.duorunAudio = {
        context: null, buffers: {}, soundVolume: 1, musicVolume: 1,
        music: null, musicSource: null, musicGain: null, hidden: false
    };
    audio.startMusic = function () {
        if (!audio.context || !audio.music || audio.musicSource) return;
        var buffer = audio.buffers[audio.music.name];
        if (!buffer) return;
        var source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = true;
        var gain = audio.context.createGain();
        gain.gain.value = audio.music.volume * audio.musicVolume;
        source.connect(gain);
        gain.connect(audio.context.destination);
        source.start();
        audio.musicSource = source;
        audio.musicGain = gain;
    };
    audio.unlock = function () {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        if (!audio.context) {
            try { audio.context = new Context(); } catch (e) { return; }
            var names = [];
            try { names = FS.readdir("/data/sounds"); } catch (e) {}
            names.forEach(function (file) {
                if (file.slice(-4) !== ".wav") return;
                var name = file.slice(0, -4);
                var bytes = FS.readFile("/data/sounds/" + file);
                var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
                Promise.resolve(audio.context.decodeAudioData(copy)).then(function (buffer) {
                    buffer.duorunName = name;
                    audio.buffers[name] = buffer;
                    audio.startMusic();
                }, function () { console.error("duorun: cannot decode sound " + file); });
            });
        }
        if (!audio.hidden && audio.context.state === "suspended") audio.context.resume();
    };
    ["pointerdown", "touchstart", "mousedown", "keydown"].forEach(function (kind) {
        document.addEventListener(kind, audio.unlock, true);
    });
});
EM_JS(void, duorun_audio_play, (const char* name, float volume, float pitch), {
    var audio = Module.duorunAudio;
    var buffer = audio && audio.context && audio.buffers[UTF8ToString(name)];
    if (!buffer || audio.hidden) return;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.playbackRate.value = pitch;
    var gain = audio.context.createGain();
    gain.gain.value = volume * audio.soundVolume;
    source.connect(gain);
    gain.connect(audio.context.destination);
    source.start();
});
EM_JS(void, duorun_audio_music, (const char* name, float volume), {
    var audio = Module.duorunAudio;
    if (audio.musicSource) { audio.musicSource.stop(); audio.musicSource = null; }
    audio.music = {name: UTF8ToString(name), volume: volume};
    audio.startMusic();
});
EM_JS(void, duorun_audio_stop_music, (), {
    var audio = Module.duorunAudio;
    audio.music = null;
    if (audio.musicSource) { audio.musicSource.stop(); audio.musicSource = null; }
});
EM_JS(void, duorun_audio_volumes, (float sound, float music), {
    var audio = Module.duorunAudio;
    audio.soundVolume = sound;
    audio.musicVolume = music;
    if (audio.musicGain && audio.music) audio.musicGain.gain.value = audio.music.volume * music;
});
EM_JS(void, duorun_audio_hidden, (int hidden), {
    var audio = Module.duorunAudio;
    audio.hidden = !!hidden;
    if (!audio.context) return;
    if (hidden) audio.context.suspend(); else audio.context.resume();
});
// A vibration pattern (milliseconds on, off, on, ...) where the browser offers vibration.
EM_JS(void, duorun_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    var ms = [];
    for (var i = 0; i < count; ++i) ms.push(HEAP32[(pattern >> 2) + i]);
    try { navigator.vibrate(ms.length === 1 ? ms[0] : ms); } catch (e) {}
});
// Offers `text` to the person as a file of that name to download.
EM_JS(void, duorun_download, (const char* name, const char* text), {
  const blob = new Blob([UTF8ToString(text)], {type: 'text/plain'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = UTF8ToString(name);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  Module.duorunLastReplay = UTF8ToString(text);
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

// The page's sound: Web Audio, through the JavaScript above.
class WebAudioDevice final : public AudioDevice {
public:
    WebAudioDevice() { duorun_audio_setup(); }
    void PlaySound(std::string_view name, float volume, float pitch) override {
        duorun_audio_play(std::string(name).c_str(), volume, pitch);
    }
    void StartMusic(std::string_view name, float volume) override {
        duorun_audio_music(std::string(name).c_str(), volume);
    }
    void StopMusic() override { duorun_audio_stop_music(); }
    void SetMasterVolumes(float sound, float music) override { duorun_audio_volumes(sound, music); }
};

// The page's haptics: each pulse kind a vibration pattern, where the browser offers vibration.
// The haptic manager keeps its minimum interval before a pulse gets here.
class WebVibration final : public HapticsDevice {
public:
    void Initialize() override {}
    void Release() override {}
    void Haptic(int kind, bool fallbackToVibrate) override {
        (void)fallbackToVibrate;
        // milliseconds on, off, on, ... for each HapticKind; 0 ends a pattern
        static constexpr int kPatterns[][4] = {
            {8, 0, 0, 0},      // Selection
            {30, 60, 40, 0},   // Success
            {40, 80, 40, 0},   // Warning
            {70, 50, 120, 0},  // Failure
            {15, 0, 0, 0},     // LightImpact
            {30, 0, 0, 0},     // MediumImpact
            {60, 0, 0, 0},     // HeavyImpact
        };
        if (kind < 0 || kind >= static_cast<int>(std::size(kPatterns))) return;
        const int* pattern = kPatterns[kind];
        int count = 0;
        while (count < 4 && pattern[count] > 0) ++count;
        duorun_vibrate(pattern, count);
    }
    void Vibrate() override {
        static constexpr int kPlain[] = {200};
        duorun_vibrate(kPlain, 1);
    }
    void DefaultVibration() override { Vibrate(); }
};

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

// The canvas' size in device pixels and the density the engine is told.
struct CanvasSize {
    int width = 1;
    int height = 1;
    float dpi = 96.0f;
};

CanvasSize MeasureCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    CanvasSize size;
    size.width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    size.height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // A CSS inch is 96 CSS pixels.
    size.dpi = static_cast<float>(96.0 * ratio);
    return size;
}

struct WebGame {
    // The game starts on the canvas' real size: the drag panel reads the screen when it is
    // enabled, while the game scene loads, and keeps that factor.
    WebGame(TextAtlas font, const PageOptions& page, const CanvasSize& canvas)
        : atlas(std::move(font)), options(page) {
        LiveContent::Options live;
        live.session.screenWidth = canvas.width;
        live.session.screenHeight = canvas.height;
        live.session.screenDpi = canvas.dpi;
        // As on a phone, the page starts at the preloader's scene, drawn while it brings in the
        // game scene.
        live.session.startAtPreloader = true;
        live.bot = options.bot;
        live.makeWorld = [this] {
            auto made = std::make_unique<World>();
            auto prefs =
                std::make_unique<StoragePreferences>(storage, kPreferencesKey, made->GetLog());
            // The page plays in one tab at a time (index.html holds a lock for it); where the
            // browser has no locks, a second tab's write still never takes the progress back.
            prefs->KeepHighest({LevelTracker::LEVEL_KEY, ScoreManager::BEST_SCORE_KEY});
            made->SetPreferences(std::move(prefs));
            Audio::Of(*made).SetDevice(std::make_unique<WebAudioDevice>());
            Haptics::Of(*made).SetDevice(std::make_unique<WebVibration>());
            // A page is left by its tab, not by the game.
            PauseScreen::SetQuitOffered(*made, false);
            startPrefs = made->Prefs().Values();
            return made;
        };
        live.beforeWorldStep = [this](World& w, float frame) { recorder->BeforeStep(w, frame); };
        live.afterWorldStep = [this](World& w) { recorder->AfterStep(w); };
        game = std::make_unique<LiveContent>(live);
        // Recorded from the first step on, from the game as it was made.
        Replay header;
        header.seed = live.session.seed;
        header.contentHash = ContentHash(GameSession::DefaultDataDir());
        header.width = live.session.screenWidth;
        header.height = live.session.screenHeight;
        header.dpi = live.session.screenDpi;
        header.atPreloader = true;
        header.prefs = startPrefs;
        recorder.emplace(std::move(header));
    }

    World& world() const { return game->GetWorld(); }
    bool BotPlays() const { return options.bot.has_value(); }

    void Step(float frame) {
        game->Step(frame);
        ++steps;
    }

    // Offers the run so far as a replay file to download.
    void SaveReplay() {
        Replay replay = recorder->Recorded();
        const LevelManager* levels = LevelManager::Instance();
        replay.levels = levels ? std::max(1, levels->Level()) : 1;
        duorun_download("duorun.replay", replay.Text().c_str());
    }

    // What a test reads of the page.
    void TellStatus() {
        contents.Follow(world());
        double turn = 0.0;
        if (PlayerBehaviour* player = contents.Player())
            if (Transform* parts = player->PartsParent()) turn = parts->LocalEulerAngles().y;
        const LevelManager* levels = LevelManager::Instance();
        const int state = levels ? static_cast<int>(levels->LevelState()) : -1;
        if (!pauseScreen) pauseScreen = world().FindFirstObjectOfType<PauseScreen>();
        if (!settingsScreen) settingsScreen = world().FindFirstObjectOfType<SettingsScreen>();
        if (!dragHint) dragHint = world().FindFirstObjectOfType<DragHint>();
        int screens = 0;
        if (const PauseScreen* pause = pauseScreen.Get())
            if (const CanvasGroup* group = pause->group.Get())
                screens |= group->Alpha() > 0.5f ? 1 : 0;
        if (const SettingsScreen* settings = settingsScreen.Get())
            screens |= settings->IsOpen() ? 2 : 0;
        if (const DragHint* hint = dragHint.Get()) screens |= hint->Showing() ? 4 : 0;
        screens |= FeedbackSettings::IsOn(world(), FeedbackSettings::SOUND_KEY) ? 8 : 0;
        screens |= FeedbackSettings::IsOn(world(), FeedbackSettings::MUSIC_KEY) ? 16 : 0;
        screens |= FeedbackSettings::IsOn(world(), FeedbackSettings::VIBRATION_KEY) ? 32 : 0;
        duorun_status(frames, steps, state, world().Prefs().GetInt(LevelTracker::LEVEL_KEY, 1),
                      turn, screens);
    }

    // Writes what changed now: the tab may not come back.
    void Save() {
        try {
            world().Prefs().Flush();
        } catch (const PreferencesError& e) {
            std::fprintf(stderr, "duorun: %s\n", e.what());
        }
    }

    TextAtlas atlas;
    PageOptions options;
    LocalStorage storage;
    // the preferences as they stood when the game was made, where the replay starts
    std::map<std::string, PreferencesStore::Value> startPrefs;
    std::optional<ReplayRecorder> recorder;
    std::unique_ptr<LiveContent> game;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<PointerInput> input;
    LevelContents contents;
    // the screens a test asks about, found once they are there / absent until then
    Ref<PauseScreen> pauseScreen;
    Ref<SettingsScreen> settingsScreen;
    Ref<DragHint> dragHint;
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

// The canvas' size in device pixels, set as its drawing buffer's size, and told to the game
// through the same resize as the window's.
void FitCanvas(WebGame& game) {
    const CanvasSize size = MeasureCanvas();
    if (size.width != game.width || size.height != game.height) {
        emscripten_set_canvas_element_size(kCanvas, size.width, size.height);
        game.width = size.width;
        game.height = size.height;
    }
    game.input->SetScreen(size.width, size.height, size.dpi);
}

float Ratio() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

// A point of the page (CSS pixels from its top-left corner) in the canvas' device pixels from
// its top-left corner.
Vector2 OnCanvas(long clientX, long clientY) {
    return {static_cast<float>((static_cast<double>(clientX) - duorun_canvas_left()) * Ratio()),
            static_cast<float>((static_cast<double>(clientY) - duorun_canvas_top()) * Ratio())};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    if (game.BotPlays()) return EM_TRUE;
    const Vector2 at = OnCanvas(e->clientX, e->clientY);
    const float x = at.x;
    const float y = at.y;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        game.input->MouseMove(x, y);
    else if (e->button == 0)
        game.input->MouseButton(0, type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    if (game.BotPlays()) return EM_TRUE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vector2 at = OnCanvas(t.clientX, t.clientY);
        const float x = at.x;
        const float y = at.y;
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
    duorun_audio_hidden(e->hidden);
    if (e->hidden) {
        game.input->CancelFingers();
        // Coming back shows the pause screen, not a level that ran on.
        if (PauseController* pause = PauseController::Instance()) {
            pause->Pause();
            game.recorder->Act(Replay::kPause);
        }
        game.Save();
    }
    return EM_TRUE;
}

const char* OnLeave(int, const void*, void* data) {
    static_cast<WebGame*>(data)->Save();
    return nullptr;
}

EM_BOOL OnSaveReplay(int, const EmscriptenMouseEvent*, void* data) {
    static_cast<WebGame*>(data)->SaveReplay();
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    if (std::string(e->key) != "r" && std::string(e->key) != "R") return EM_FALSE;
    static_cast<WebGame*>(data)->SaveReplay();
    return EM_TRUE;
}

EM_BOOL OnFrame(double timeMs, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    if (game.hidden) return EM_TRUE;
    FitCanvas(game);
    const double elapsed = game.lastMs < 0 ? 0.0 : (timeMs - game.lastMs) / 1000.0;
    game.lastMs = timeMs;
    const int steps = game.clock.Advance(elapsed) * game.options.stepsPerFrame;
    for (int i = 0; i < steps; ++i) game.Step(game.clock.Step());
    game.renderer->Draw(game.world(), game.width, game.height);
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

    g_game = new WebGame(TextAtlas::Load(DUORUN_FONT_FILE), ReadPageOptions(), MeasureCanvas());
    WebGame& game = *g_game;
    game.renderer = std::make_unique<FrameRenderer>(game.atlas);
    game.input = std::make_unique<PointerInput>(game.world());
    FitCanvas(game);
    std::printf("duorun: starting at level %d (progress kept in the page's storage)\n",
                game.world().Prefs().GetInt(LevelTracker::LEVEL_KEY, 1));

    emscripten_set_mousedown_callback(kCanvas, &game, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &game, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &game, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, &game, EM_TRUE, OnTouch);
    emscripten_set_visibilitychange_callback(&game, EM_TRUE, OnVisibility);
    emscripten_set_beforeunload_callback(&game, OnLeave);
    emscripten_set_click_callback("#save-replay", &game, EM_TRUE, OnSaveReplay);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &game, EM_TRUE, OnKey);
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
