#include "window_mode.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/png_file.h"
#include "front/pointer_input.h"
#include "front/sdl_audio.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "front/ui_draw_list.h"
#include "game/game_session.h"
#include "game/narrated_play.h"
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

std::filesystem::path FontPath(const DrawOptions& options) {
    return options.font.empty() ? std::filesystem::path(DUORUN_FONT_FILE)
                                : std::filesystem::path(options.font);
}

// Everything that reads files, done before a window opens: the font, the preferences and the
// game's content. A failure here throws with the file named, and no window has been made.
struct Game {
    Game(const DrawOptions& options, bool keepProgress, bool withSound)
        : atlas(front::TextAtlas::Load(FontPath(options))) {
        world.GetLog().SetSink(std::make_shared<QuietSink>());
        // The sounds are read with the rest; the output opens once the window has.
        if (withSound)
            sounds =
                front::SdlAudio::Load(GameSession::DefaultDataDir() / GameSession::kSoundsFolder);
        if (keepProgress || !options.prefs.empty()) {
            prefsPath = options.prefs.empty() ? FilePreferences::DefaultPath()
                                              : std::filesystem::path(options.prefs);
            world.SetPreferences(std::make_unique<FilePreferences>(prefsPath, world.GetLog()));
        } else {
            world.SetPreferences(std::make_unique<MemoryPreferences>());
        }
        GameSession::Options sessionOptions;
        sessionOptions.seed = options.seed;
        sessionOptions.mode = options.mode;
        // The screen the game is drawn on, before anything loads: the drag panel reads it when
        // it is enabled and keeps that factor.
        sessionOptions.screenWidth = options.width;
        sessionOptions.screenHeight = options.height;
        CheckContent(sessionOptions);
        // As on a phone, the game starts at the preloader's scene, which is drawn while it
        // brings in the game scene.
        sessionOptions.startAtPreloader = true;
        play = std::make_unique<NarratedPlay>(world, sessionOptions, options.bot);
        if (options.stayOnEndScreen && play->Bot())
            play->Bot()->MutableOptions().endScreenSeconds = -1.0f;
    }

    // The preloader reads the game scene's files once the window is open; they are read here
    // first, in a world of their own, so that a broken one is named before any window opens.
    static void CheckContent(const GameSession::Options& options) {
        World check;
        check.GetLog().SetSink(std::make_shared<QuietSink>());
        check.SetPreferences(std::make_unique<MemoryPreferences>());
        const GameSession session(check, options);
    }

    void Step(float frame) { play->Step(frame); }

    // Starts the sounds' output and makes it the game's audio device, or says why the game
    // plays silent.
    void StartSound() {
        if (!sounds) return;
        std::string why;
        if (sounds->Start(why))
            Audio::Of(world).SetDevice(std::move(sounds));
        else
            std::fprintf(stderr, "duorun: playing without sound (%s)\n", why.c_str());
        sounds.reset();
    }

    front::TextAtlas atlas;
    World world;
    std::filesystem::path prefsPath;
    // the sounds read, until StartSound hands them to the world / null: silent
    std::unique_ptr<front::SdlAudio> sounds;
    std::unique_ptr<NarratedPlay> play;
};

}  // namespace

int RunWindow(const DrawOptions& options) {
    Game game(options, true, true);
    front::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    front::SdlWindow window(windowOptions);
    game.StartSound();
    front::FrameRenderer renderer(game.atlas);
    front::PointerInput input(game.world);
    // The game was loaded for the size asked for; the drawable may differ (a display that
    // scales, a window manager that fits the window to the screen).
    input.SetScreen(window.DrawableWidth(), window.DrawableHeight(), window.Dpi());
    std::printf(
        "duorun: starting at level %d (progress kept in %s); Escape or P pauses, Escape on the "
        "pause screen quits\n",
        game.world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1), game.prefsPath.c_str());

    front::FixedStepClock clock(1.0f / static_cast<float>(options.framesPerSecond));
    double last = front::SdlWindow::Seconds();
    front::WindowSignals signals;
    while (!game.world.QuitRequested() && window.PumpEvents(input, &signals)) {
        if (PauseController* pause = PauseController::Instance()) {
            // Escape pauses a running level; on any other screen it quits, as it always did.
            if (signals.escape && !pause->Back()) break;
            if (signals.pauseKey) pause->TogglePause();
            if (signals.focusLost) pause->Pause();
        } else if (signals.escape) {
            break;
        }
        signals = {};
        const int width = window.DrawableWidth(), height = window.DrawableHeight();
        input.SetScreen(width, height, window.Dpi());
        const double now = front::SdlWindow::Seconds();
        const int steps = clock.Advance(now - last);
        last = now;
        for (int i = 0; i < steps; ++i) game.Step(clock.Step());
        renderer.Draw(game.world, width, height);
        window.Present();
    }
    game.world.Quit();
    // Closed while the preloader still brought the game in, there is no score yet.
    const ScoreManager* score = ScoreManager::Instance();
    std::printf(
        "score: %d, best score: %d, stored level: %d\n", score ? score->Score() : 0,
        score ? score->BestScore() : game.world.Prefs().GetInt(ScoreManager::BEST_SCORE_KEY, 0),
        game.world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1));
    return 0;
}

int RunScreenshot(const DrawOptions& options) {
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
    const int frames = options.frames + (pause ? options.framesPerSecond / 2 : 0);
    for (int i = 0; i < frames; ++i) {
        if (pause && i == options.frames)
            if (PauseController* controller = PauseController::Instance()) controller->Pause();
        if (options.show == "settings")
            if (SettingsScreen* settings = game.world.FindFirstObjectOfType<SettingsScreen>())
                settings->Open();
        game.Step(frame);
        renderer.Draw(game.world, options.width, options.height);
        renderer.EndFrame();
    }
    const double seconds = front::SdlWindow::Seconds() - start;
    std::vector<std::uint8_t> pixels;
    renderer.ReadPixels(options.width, options.height, pixels);
    front::WritePng(options.screenshot, options.width, options.height, pixels);
    // What the picture shows of the screens, beside it.
    std::vector<front::LayoutItem> layout;
    front::UiDrawList(game.atlas).Build(game.world, &layout);
    const std::string layoutFile = options.screenshot + ".layout.json";
    front::WriteLayoutJson(layoutFile, layout, options.height);
    game.world.Quit();
    std::printf("duorun: wrote %s (%dx%d) and %s after %d frames, %.1f frames drawn per second\n",
                options.screenshot.c_str(), options.width, options.height, layoutFile.c_str(),
                frames, seconds > 0 ? frames / seconds : 0.0);
    return 0;
}

}  // namespace duorun::app
