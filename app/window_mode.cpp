#include "window_mode.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/png_file.h"
#include "front/pointer_input.h"
#include "front/screen_resize.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "game/game_session.h"
#include "game/narrated_play.h"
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
// game's content. A failure here throws with the file named, and no window has been made.
struct Game {
    Game(const DrawOptions& options, bool keepProgress)
        : atlas(front::TextAtlas::Load(FontPath(options))) {
        world.GetLog().SetSink(std::make_shared<QuietSink>());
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
        sessionOptions.screenWidth = options.width;
        sessionOptions.screenHeight = options.height;
        CheckContent(sessionOptions);
        // As on a phone, the game starts at the preloader's scene, which is drawn while it
        // brings in the game scene.
        sessionOptions.startAtPreloader = true;
        play = std::make_unique<NarratedPlay>(world, sessionOptions, options.bot);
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

    front::TextAtlas atlas;
    World world;
    std::filesystem::path prefsPath;
    std::unique_ptr<NarratedPlay> play;
};

}  // namespace

int RunWindow(const DrawOptions& options) {
    Game game(options, true);
    front::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    front::SdlWindow window(windowOptions);
    front::FrameRenderer renderer(game.atlas);
    front::PointerInput input(game.world.Get<InputState>());
    front::ResizeScreen(game.world, window.DrawableWidth(), window.DrawableHeight(), window.Dpi());
    std::printf("duorun: starting at level %d (progress kept in %s); Escape quits\n",
                game.world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1), game.prefsPath.c_str());

    front::FixedStepClock clock(1.0f / static_cast<float>(options.framesPerSecond));
    double last = front::SdlWindow::Seconds();
    while (!game.world.QuitRequested() && window.PumpEvents(input)) {
        const int width = window.DrawableWidth(), height = window.DrawableHeight();
        front::ResizeScreen(game.world, width, height, window.Dpi());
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
        renderer.Draw(game.world, options.width, options.height);
    }
    const double seconds = front::SdlWindow::Seconds() - start;
    std::vector<std::uint8_t> pixels;
    renderer.ReadPixels(options.width, options.height, pixels);
    front::WritePng(options.screenshot, options.width, options.height, pixels);
    game.world.Quit();
    std::printf("duorun: wrote %s (%dx%d) after %d frames, %.1f frames drawn per second\n",
                options.screenshot.c_str(), options.width, options.height, options.frames,
                seconds > 0 ? options.frames / seconds : 0.0);
    return 0;
}

}  // namespace duorun::app
