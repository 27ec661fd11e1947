#include "window_mode.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/png_file.h"
#include "front/pointer_input.h"
#include "front/screen_resize.h"
#include "front/sdl_audio.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "front/ui_draw_list.h"
#include "game/content_hash.h"
#include "game/game_session.h"
#include "game/live_content.h"
#include "game/replay.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/pause_controller.h"
#include "level_flow/score_manager.h"
#include "ui/settings_screen.h"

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

// An empty font option falls back to the font path fixed at build time.
std::filesystem::path FontPath(const DrawOptions& options) {
    return options.font.empty() ? std::filesystem::path(DUORUN_FONT_FILE)
                                : std::filesystem::path(options.font);
}

// Everything that reads files, done before a window opens: the font, the preferences and the
// game's content. A failure here throws with the file named, and no window has been made. A
// replay brings its own preferences, kept in memory.
struct Game {
    Game(const DrawOptions& options, bool keepProgress, bool withSound,
         const Replay* replay = nullptr)
        : atlas(front::TextAtlas::Load(FontPath(options))), withSound_(withSound) {
        // The sounds are read with the rest; the output opens once the window has.
        LoadSound();
        if (!replay && (keepProgress || !options.prefs.empty()))
            prefsPath = options.prefs.empty() ? FilePreferences::DefaultPath()
                                              : std::filesystem::path(options.prefs);
        LiveContent::Options live;
        live.session.seed = options.seed;
        live.session.mode = options.mode;
        // The screen the game is drawn on, before anything loads: the drag panel reads it when
        // it is enabled and keeps that factor.
        live.session.screenWidth = options.width;
        live.session.screenHeight = options.height;
        CheckContent(live.session);
        // As on a phone, the game starts at the preloader's scene, which is drawn while it
        // brings in the game scene; a replay starts where its run started.
        live.session.startAtPreloader = replay ? replay->atPreloader : true;
        live.bot = options.bot;
        if (options.stayOnEndScreen) live.botEndScreenSeconds = -1.0f;
        live.watch = options.watch;
        live.makeWorld = [this, replay] {
            auto world = std::make_unique<World>();
            world->GetLog().SetSink(std::make_shared<QuietSink>());
            if (!prefsPath.empty())
                world->SetPreferences(
                    std::make_unique<FilePreferences>(prefsPath, world->GetLog()));
            else
                world->SetPreferences(replay ? PreferencesOf(*replay)
                                             : std::make_unique<MemoryPreferences>());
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
    // One frame; true when changed content was loaded into a new world.
    bool Step(float frame) { return game->Step(frame); }

    // The preloader reads the game scene's files once the window is open; they are read here
    // first, in a world of their own, so that a broken one is named before any window opens.
    static void CheckContent(const GameSession::Options& options) {
        World check;
        check.GetLog().SetSink(std::make_shared<QuietSink>());
        check.SetPreferences(std::make_unique<MemoryPreferences>());
        const GameSession session(check, options);
    }

    void LoadSound() {
        if (withSound_)
            sounds =
                front::SdlAudio::Load(GameSession::DefaultDataDir() / GameSession::kSoundsFolder);
    }

    // Starts the sounds' output and makes it the game's audio device, or says why the game
    // plays silent.
    void StartSound() {
        if (!sounds) return;
        std::string why;
        if (sounds->Start(why))
            Audio::Of(world()).SetDevice(std::move(sounds));
        else
            std::fprintf(stderr, "duorun: playing without sound (%s)\n", why.c_str());
        sounds.reset();
    }

    front::TextAtlas atlas;
    std::filesystem::path prefsPath;
    // the preferences of the newest world as they stood when it was made
    std::map<std::string, PreferencesStore::Value> startPrefs;
    std::optional<ReplayRecorder> recorder;
    // the sounds read, until StartSound hands them to the world / null: silent
    std::unique_ptr<front::SdlAudio> sounds;
    std::unique_ptr<LiveContent> game;

private:
    bool withSound_;
};

GameSession::Mode ModeNamed(const std::string& name) {
    if (name == "scenes") return GameSession::Mode::Scenes;
    if (name == "endless") return GameSession::Mode::Endless;
    return GameSession::Mode::Levels;
}

const char* ModeName(GameSession::Mode mode) {
    switch (mode) {
        case GameSession::Mode::Scenes:
            return "scenes";
        case GameSession::Mode::Endless:
            return "endless";
        case GameSession::Mode::Levels:
            break;
    }
    return "levels";
}

}  // namespace

int RunWindow(const DrawOptions& given) {
    DrawOptions options = given;
    std::optional<Replay> replay;
    if (!options.replay.empty()) {
        replay = Replay::Read(options.replay);
        CheckReplayContent(*replay, ContentHash(GameSession::DefaultDataDir()), options.replay);
        // The replay says what the game starts from, and its input plays.
        options.seed = replay->seed;
        options.mode = ModeNamed(replay->mode);
        options.width = replay->width;
        options.height = replay->height;
        options.bot.reset();
    }
    Game game(options, true, true, replay ? &*replay : nullptr);
    if (!options.record.empty()) {
        Replay header;
        header.seed = options.seed;
        header.mode = ModeName(options.mode);
        header.contentHash = ContentHash(GameSession::DefaultDataDir());
        header.width = options.width;
        header.height = options.height;
        header.dpi = game.world().Get<InputState>().ReportedDpi();
        header.atPreloader = true;
        header.prefs = game.startPrefs;
        game.recorder.emplace(std::move(header));
    }
    front::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    front::SdlWindow window(windowOptions);
    game.StartSound();
    front::FrameRenderer renderer(game.atlas);
    // A replay's input is the recorded one: the window's pointer goes nowhere.
    World nowhere;
    game.world().MakeCurrent();
    std::optional<front::PointerInput> input;
    input.emplace(replay ? nowhere : game.world());
    std::optional<ReplayPlayer> player;
    if (replay) player.emplace(*replay, front::ResizeScreen);
    // The game was loaded for the size asked for; the drawable may differ (a display that
    // scales, a window manager that fits the window to the screen).
    if (!replay) input->SetScreen(window.DrawableWidth(), window.DrawableHeight(), window.Dpi());
    if (replay)
        std::printf("duorun: replaying %s (%zu frames); Escape quits\n", options.replay.c_str(),
                    static_cast<std::size_t>(replay->FrameCount()));
    else
        std::printf(
            "duorun: starting at level %d (progress kept in %s); Escape or P pauses, Escape on "
            "the pause screen quits\n",
            game.world().Prefs().GetInt(LevelTracker::LEVEL_KEY, 1), game.prefsPath.c_str());

    front::FixedStepClock clock(1.0f / static_cast<float>(options.framesPerSecond));
    double last = front::SdlWindow::Seconds();
    front::WindowSignals signals;
    bool replayDone = false;
    while (!game.world().QuitRequested() && !replayDone && window.PumpEvents(*input, &signals)) {
        if (replay) {
            // The replay pauses where the recorded run paused; Escape only quits.
            if (signals.escape) break;
        } else if (PauseController* pause = PauseController::Instance()) {
            // Escape pauses a running level; on any other screen it quits, as it always did.
            std::uint8_t actions = 0;
            if (signals.escape) {
                if (!pause->Back()) break;
                actions |= Replay::kBack;
            }
            if (signals.pauseKey) {
                pause->TogglePause();
                actions |= Replay::kTogglePause;
            }
            if (signals.focusLost) {
                pause->Pause();
                actions |= Replay::kPause;
            }
            if (actions && game.recorder) game.recorder->Act(actions);
        } else if (signals.escape) {
            break;
        }
        signals = {};
        const int width = window.DrawableWidth(), height = window.DrawableHeight();
        if (!replay) input->SetScreen(width, height, window.Dpi());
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
                // The content was loaded again into a new world: the pointer and the sounds go
                // to it.
                input.emplace(game.world());
                input->SetScreen(width, height, window.Dpi());
                game.LoadSound();
                game.StartSound();
            }
        }
        renderer.Draw(game.world(), width, height);
        window.Present();
    }
    game.world().Quit();
    // Closed while the preloader still brought the game in, there is no score yet.
    const ScoreManager* score = ScoreManager::Instance();
    std::printf(
        "score: %d, best score: %d, stored level: %d\n", score ? score->Score() : 0,
        score ? score->BestScore() : game.world().Prefs().GetInt(ScoreManager::BEST_SCORE_KEY, 0),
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
    // A picture that could never be written is told before the frames are played, not after.
    const std::filesystem::path folder =
        std::filesystem::absolute(options.screenshot).parent_path();
    if (!std::filesystem::is_directory(folder) || ::access(folder.c_str(), W_OK) != 0)
        throw std::runtime_error("cannot write the picture " + options.screenshot + ": " +
                                 folder.string() + " is not a folder this program can write to");
    Game game(options, false, false);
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
    // The pause screen comes after the frames: the level is paused, and half a second more is
    // drawn for the screen to fade in.
    const bool pause = options.show == "pause";
    std::FILE* terminal = isatty(fileno(stderr)) ? stderr : nullptr;
    const int frames = options.frames + (pause ? options.framesPerSecond / 2 : 0);
    for (int i = 0; i < frames; ++i) {
        if (pause && i == options.frames) {
            // Only a level in play pauses: a picture of another screen is not the one asked for.
            PauseController* controller = PauseController::Instance();
            if (!controller || !controller->Pause())
                throw std::runtime_error("--show pause: no level is in play after " +
                                         std::to_string(options.frames) +
                                         " frames, so there is nothing to pause (a bot starts "
                                         "one: --bot good --frames 400)");
        }
        if (options.show == "settings")
            if (SettingsScreen* settings = game.world().FindFirstObjectOfType<SettingsScreen>())
                settings->Open();
        game.Step(frame);
        renderer.Draw(game.world(), options.width, options.height);
        renderer.EndFrame();
        // Long pictures say how far they are, on a terminal.
        if (terminal && frames >= 600 && (i + 1) % 60 == 0)
            std::fprintf(terminal, "\rduorun: frame %d of %d", i + 1, frames);
    }
    if (terminal && frames >= 600) std::fprintf(terminal, "\n");
    const double seconds = front::SdlWindow::Seconds() - start;
    std::vector<std::uint8_t> pixels;
    renderer.ReadPixels(options.width, options.height, pixels);
    front::WritePng(options.screenshot, options.width, options.height, pixels);
    // What the picture shows of the screens, beside it.
    std::vector<front::LayoutItem> layout;
    front::UiDrawList(game.atlas).Build(game.world(), &layout);
    const std::string layoutFile = options.screenshot + ".layout.json";
    front::WriteLayoutJson(layoutFile, layout, options.height);
    game.world().Quit();
    std::printf("duorun: wrote %s (%dx%d) and %s after %d frames, %.1f frames drawn per second\n",
                options.screenshot.c_str(), options.width, options.height, layoutFile.c_str(),
                frames, seconds > 0 ? frames / seconds : 0.0);
    return 0;
}

}  // namespace duorun::app
