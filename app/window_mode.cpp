#include "window_mode.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/png_file.h"
#include "front/pointer_input.h"
#include "front/screen_resize.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "game/content_hash.h"
#include "game/game_session.h"
#include "game/live_content.h"
#include "game/replay.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/score_manager.h"

namespace duorun::app {
namespace {

// Warnings and errors go to standard error; the ports' info lines would drown the story.
class QuietSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override {
        if (level != LogLevel::Info) console_.Write(level, message);
    }

private:
    ConsoleLogSink console_;
};

std::filesystem::path FontPath(const DrawOptions& options) {
    return options.font.empty() ? std::filesystem::path(DUORUN_FONT_FILE)
                                : std::filesystem::path(options.font);
}

// Everything that reads files, done before a window opens: the font, the preferences and the
// game's content. A failure here throws with the file named, and no window has been made. A
// replay brings its own preferences, kept in memory.
struct Game {
    Game(const DrawOptions& options, bool keepProgress, const Replay* replay = nullptr)
        : atlas(front::TextAtlas::Load(FontPath(options))) {
        if (!replay && (keepProgress || !options.prefs.empty()))
            prefsPath = options.prefs.empty() ? FilePreferences::DefaultPath()
                                              : std::filesystem::path(options.prefs);
        LiveContent::Options live;
        live.session.seed = options.seed;
        live.session.mode = options.mode;
        live.session.screenWidth = options.width;
        live.session.screenHeight = options.height;
        live.session.startAtPreloader = replay && replay->atPreloader;
        live.bot = options.bot;
        live.watch = options.watch;
        live.makeWorld = [this, replay] {
            auto world = std::make_unique<World>();
            world->GetLog().SetSink(std::make_shared<QuietSink>());
            if (!prefsPath.empty()) {
                world->SetPreferences(
                    std::make_unique<FilePreferences>(prefsPath, world->GetLog()));
            } else {
                world->SetPreferences(replay ? PreferencesOf(*replay)
                                             : std::make_unique<MemoryPreferences>());
            }
            startPrefs = world->Prefs().Values();
            return world;
        };
        live.beforeWorldStep = [this](World& world, float frame) {
            if (recorder) recorder->BeforeStep(world, frame);
        };
        live.afterWorldStep = [this](World& world) {
            if (recorder) recorder->AfterStep(world);
        };
        game = std::make_unique<LiveContent>(live);
    }

    World& world() const { return game->GetWorld(); }
    GameSession& Session() const { return game->Session(); }
    bool Step(float frame) { return game->Step(frame); }

    front::TextAtlas atlas;
    std::filesystem::path prefsPath;
    // the preferences of the newest world as they stood when it was made
    std::map<std::string, PreferencesStore::Value> startPrefs;
    std::optional<ReplayRecorder> recorder;
    std::unique_ptr<LiveContent> game;
};

}  // namespace

int RunWindow(const DrawOptions& given) {
    DrawOptions options = given;
    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        replay = Replay::Read(options.replay);
        CheckReplayContent(*replay, ContentHash(GameSession::DefaultDataDir()), options.replay);
        // The replay says what the game starts from, and its input plays.
        options.seed = replay->seed;
        options.mode = replay->mode == "scenes"    ? GameSession::Mode::Scenes
                       : replay->mode == "endless" ? GameSession::Mode::Endless
                                                   : GameSession::Mode::Levels;
        options.width = replay->width;
        options.height = replay->height;
        options.bot.reset();
    }
    Game game(options, true, replay ? &*replay : nullptr);
    if (!options.record.empty()) {
        Replay header;
        header.seed = options.seed;
        header.mode = options.mode == GameSession::Mode::Scenes    ? "scenes"
                      : options.mode == GameSession::Mode::Endless ? "endless"
                                                                   : "levels";
        header.contentHash = ContentHash(GameSession::DefaultDataDir());
        header.width = options.width;
        header.height = options.height;
        header.dpi = game.world().Get<InputState>().ReportedDpi();
        header.prefs = game.startPrefs;
        header.atPreloader = false;
        game.recorder.emplace(std::move(header));
    }
    front::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    front::SdlWindow window(windowOptions);
    front::FrameRenderer renderer(game.atlas);
    // A replay's input is the recorded one: the window's pointer goes nowhere.
    World nowhere;
    game.world().MakeCurrent();
    std::optional<front::PointerInput> input;
    input.emplace(replay ? nowhere.Get<InputState>() : game.world().Get<InputState>());
    std::optional<ReplayPlayer> player;
    if (replay) player.emplace(*replay, front::ResizeScreen);
    if (!replay)
        front::ResizeScreen(game.world(), window.DrawableWidth(), window.DrawableHeight(),
                            window.Dpi());
    if (replay)
        std::printf("duorun: replaying %s (%zu frames); Escape quits\n", options.replay.c_str(),
                    static_cast<std::size_t>(replay->FrameCount()));
    else
        std::printf("duorun: starting at level %d (progress kept in %s); Escape quits\n",
                    game.Session().Levels().Level(), game.prefsPath.c_str());

    front::FixedStepClock clock(1.0f / static_cast<float>(options.framesPerSecond));
    double last = front::SdlWindow::Seconds();
    bool replayDone = false;
    while (!game.world().QuitRequested() && !replayDone && window.PumpEvents(*input)) {
        const int width = window.DrawableWidth(), height = window.DrawableHeight();
        if (!replay) front::ResizeScreen(game.world(), width, height, window.Dpi());
        const double now = front::SdlWindow::Seconds();
        const int steps = clock.Advance(now - last);
        last = now;
        for (int i = 0; i < steps; ++i) {
            if (player) {
                const std::optional<float> frame = player->BeforeStep(game.world());
                if (!frame) {
                    replayDone = true;
                    break;
                }
                game.Step(*frame);
            } else if (game.Step(clock.Step())) {
                // The content was loaded again into a new world: the pointer goes to it.
                input.emplace(game.world().Get<InputState>());
                front::ResizeScreen(game.world(), width, height, window.Dpi());
            }
        }
        renderer.Draw(game.world(), width, height);
        window.Present();
    }
    game.world().Quit();
    std::printf("score: %d, best score: %d, stored level: %d\n", game.Session().Score().Score(),
                game.Session().Score().BestScore(),
                game.world().Prefs().GetInt(LevelTracker::LEVEL_KEY, 1));
    if (game.recorder) {
        game.recorder->Recorded().Write(options.record);
        std::printf("duorun: recorded %zu frames into %s\n",
                    static_cast<std::size_t>(game.recorder->Recorded().FrameCount()),
                    options.record.c_str());
    }
    return 0;
}

int RunScreenshot(const DrawOptions& options) {
    Game game(options, false);
    front::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    front::SdlWindow window(windowOptions);
    front::OffscreenTarget target(options.width, options.height);
    target.Bind();
    front::FrameRenderer renderer(game.atlas);

    const float frame = 1.0f / static_cast<float>(options.framesPerSecond);
    const double start = front::SdlWindow::Seconds();
    for (int i = 0; i < options.frames; ++i) {
        game.Step(frame);
        renderer.Draw(game.world(), options.width, options.height);
    }
    const double seconds = front::SdlWindow::Seconds() - start;
    std::vector<std::uint8_t> pixels;
    renderer.ReadPixels(options.width, options.height, pixels);
    front::WritePng(options.screenshot, options.width, options.height, pixels);
    game.world().Quit();
    std::printf("duorun: wrote %s (%dx%d) after %d frames, %.1f frames drawn per second\n",
                options.screenshot.c_str(), options.width, options.height, options.frames,
                seconds > 0 ? options.frames / seconds : 0.0);
    return 0;
}

}  // namespace duorun::app
