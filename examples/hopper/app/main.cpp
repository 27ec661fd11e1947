// hopper: the program. Headless by default: the bot plays --levels levels and the story is
// printed; --window opens a window where a tap (a click, or a finger) jumps; --screenshot draws
// --frames frames of the bot's play off-screen and writes the last one as a PNG.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/fixed_step_clock.h"
#include "front/frame_renderer.h"
#include "front/front_error.h"
#include "front/png_file.h"
#include "front/pointer_input.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "hopper_bot.h"
#include "hopper_game.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/score_manager.h"

namespace {

using namespace duorun;
using hopper::HopperBot;
using hopper::HopperGame;

// All three modes step the world by this, so a picture taken after 60 frames shows one second of
// play.
constexpr float kFrame = 1.0f / 60.0f;
// A level that has not ended after this much play never will.
constexpr float kLongestLevel = 120.0f;

// The defaults are a complete run: three levels, seed 1, the good bot. prefs and screenshot count
// as not given while they are empty, which is why ReadOptions refuses an empty value for either.
struct Options {
    int levels = 3;
    int seed = 1;
    HopperBot::Skill bot = HopperBot::Skill::Good;
    std::string prefs;
    bool window = false;
    std::string screenshot;
    int frames = 1;
};

const char* const kUsage =
    "usage: hopper [--levels N] [--seed N] [--bot good|poor] [--prefs FILE]\n"
    "              [--window] [--screenshot FILE.png [--frames N]]\n";

// Warnings and errors go to standard error; the ports' info lines would drown the story.
class QuietSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override {
        if (level != LogLevel::Info) console_.Write(level, message);
    }

private:
    ConsoleLogSink console_;
};

// The whole text must be one number: "12x" fails because rest stops at the x, and a number too big
// for an int comes back as an error. out is written before the range is checked, so "0" for
// --levels stores 0 and still returns false; the caller must drop the options on false.
bool ReadNumber(std::string_view text, int low, int high, int& out) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end && !text.empty() && out >= low && out <= high;
}

// The options / nothing, having said what was wrong.
std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    // --frames counts the frames of a picture, so it is refused without --screenshot
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own ++i then lands on the
        // following option. With "--levels 5 --window", i goes from 1 to 2 here and to 3 in the
        // loop. At the end of the arguments i stays and nothing is returned.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        std::optional<std::string_view> v;
        bool ok = true;
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (name == "--window") {
            options.window = true;
        } else if (name == "--levels") {
            // The assignment is itself the test for a value, so *v is read only when there is one.
            // The options below use the same form.
            ok = (v = value()) && ReadNumber(*v, 1, 1000, options.levels);
        } else if (name == "--seed") {
            ok = (v = value()) && ReadNumber(*v, 0, 2147483647, options.seed);
        } else if (name == "--frames") {
            ok = (v = value()) && ReadNumber(*v, 1, 100000, options.frames);
            framesGiven = true;
        } else if (name == "--bot") {
            ok = (v = value()) && (*v == "good" || *v == "poor");
            if (ok) options.bot = *v == "good" ? HopperBot::Skill::Good : HopperBot::Skill::Poor;
        } else if (name == "--prefs") {
            ok = (v = value()) && !v->empty();
            if (ok) options.prefs = *v;
        } else if (name == "--screenshot") {
            ok = (v = value()) && !v->empty();
            if (ok) options.screenshot = *v;
        } else {
            std::fprintf(stderr, "hopper: unknown option %s\n%s", argv[i], kUsage);
            return std::nullopt;
        }
        if (!ok) {
            std::fprintf(stderr, "hopper: %.*s needs a valid value\n%s",
                         static_cast<int>(name.size()), name.data(), kUsage);
            return std::nullopt;
        }
    }
    // These two checks wait until all arguments are read, because the options may come in either
    // order.
    if (options.window && !options.screenshot.empty()) {
        std::fprintf(stderr, "hopper: --window and --screenshot go apart\n");
        return std::nullopt;
    }
    if (framesGiven && options.screenshot.empty()) {
        std::fprintf(stderr, "hopper: --frames goes only with --screenshot\n");
        return std::nullopt;
    }
    return options;
}

// The world with its preferences: the file given, else in memory (headless and pictures) or
// the player's own file (a window).
void SetPreferences(World& world, const Options& options, bool keepProgress) {
    // The sink is set first, because FilePreferences is handed this log and anything it writes
    // there should already pass the filter.
    world.GetLog().SetSink(std::make_shared<QuietSink>());
    if (!options.prefs.empty() || keepProgress) {
        const std::filesystem::path path = options.prefs.empty()
                                               ? FilePreferences::DefaultPath("hopper")
                                               : std::filesystem::path(options.prefs);
        world.SetPreferences(std::make_unique<FilePreferences>(path, world.GetLog()));
    } else {
        world.SetPreferences(std::make_unique<MemoryPreferences>());
    }
}

// Plays as fast as the steps can be computed, with no clock. The bot writes its touches before
// each step, and the level manager's win and lose events do the counting.
int RunHeadless(const Options& options) {
    World world;
    SetPreferences(world, options, false);
    HopperGame::Options gameOptions;
    gameOptions.seed = options.seed;
    HopperGame game(world, gameOptions);
    HopperBot bot(world, options.bot);

    int played = 0, won = 0;
    float levelTime = 0.0f;
    // Runs while a step is under way, before that step is added to levelTime. The time restarts
    // here and not at the next level's start, so from the second level on it also holds the
    // previous end screen and the wait on the ready screen.
    auto report = [&](bool win) {
        ++played;
        won += win ? 1 : 0;
        std::printf("level %d: %s, score %d, best %d, %.1f s\n", game.Levels().Level(),
                    win ? "won" : "lost", game.Score().Score(), game.Score().BestScore(),
                    levelTime);
        levelTime = 0.0f;
    };
    // Only the address matters: it identifies this listener to both events.
    static int key;
    game.Levels().OnLevelWin.Add(
        &key, [&] { report(true); }, nullptr);
    game.Levels().OnLevelLose.Add(
        &key, [&] { report(false); }, nullptr);
    while (played < options.levels) {
        bot.BeforeStep();
        world.Step(kFrame);
        levelTime += kFrame;
        // played rises only in report, so without this limit a level that never ends would keep
        // the loop going for good. 120 s is about 7200 steps.
        if (levelTime > kLongestLevel) {
            std::fprintf(stderr, "hopper: level %d did not end within %.0f s of play\n",
                         game.Levels().Level(), kLongestLevel);
            return 1;
        }
    }
    // Let the end screen's continue land, so the stored level moves on after a win.
    for (int i = 0;
         i < 240 && game.Levels().LevelState() != LevelManager::LevelStateType::NotPlaying; ++i) {
        // The bot goes on tapping here, as it is the one that presses continue. 240 steps give it
        // 4 s at most.
        bot.BeforeStep();
        world.Step(kFrame);
    }
    world.Quit();
    std::printf("won %d of %d, score %d, best score %d, stored level %d\n", won, played,
                game.Score().Score(), game.Score().BestScore(),
                world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1));
    return 0;
}

// Real time drives this mode: each pass measures how long the last one took, runs the fixed steps
// that fit, and draws once.
int RunWindow(const Options& options) {
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    World world;
    SetPreferences(world, options, true);
    HopperGame game(world, {});
    front::WindowOptions windowOptions;
    windowOptions.title = "hopper";
    front::SdlWindow window(windowOptions);
    // Declared after the window, so it is destroyed before it, while the window still exists.
    front::FrameRenderer renderer(atlas);
    front::PointerInput input(world);
    std::printf("hopper: level %d; tap to jump, Escape quits\n", game.Levels().Level());
    front::FixedStepClock clock(kFrame);
    double last = front::SdlWindow::Seconds();
    while (!world.QuitRequested() && window.PumpEvents(input)) {
        const int width = window.DrawableWidth(), height = window.DrawableHeight();
        // The size is read anew on each pass, so the steps and the drawing below agree after the
        // window is resized.
        input.SetScreen(width, height, window.Dpi());
        const double now = front::SdlWindow::Seconds();
        // A pass can owe several steps or none. One that took 1/30 s covers the time of two, while
        // on a fast display some passes only draw the same world again.
        const int steps = clock.Advance(now - last);
        last = now;
        for (int i = 0; i < steps; ++i) world.Step(clock.Step());
        renderer.Draw(world, width, height);
        window.Present();
    }
    world.Quit();
    std::printf("score %d, best score %d, stored level %d\n", game.Score().Score(),
                game.Score().BestScore(), world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1));
    return 0;
}

// Plays like the headless mode but draws each frame. Only the last one is read back, and --frames
// is at least 1, so there is a drawn frame to read.
int RunScreenshot(const Options& options) {
    // The game's screen, the window, the target and the PNG all share this size. The bot works out
    // its taps from the screen size, so its touches fit the picture being drawn.
    constexpr int kWidth = 720, kHeight = 1280;
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    World world;
    SetPreferences(world, options, false);
    HopperGame::Options gameOptions;
    gameOptions.seed = options.seed;
    gameOptions.screenWidth = kWidth;
    gameOptions.screenHeight = kHeight;
    HopperGame game(world, gameOptions);
    HopperBot bot(world, options.bot);
    front::WindowOptions windowOptions;
    windowOptions.title = "hopper";
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    front::SdlWindow window(windowOptions);
    front::OffscreenTarget target(kWidth, kHeight);
    // Bound before anything is drawn, so the frames go to the target and not to the hidden window;
    // nothing is presented.
    target.Bind();
    front::FrameRenderer renderer(atlas);
    for (int i = 0; i < options.frames; ++i) {
        bot.BeforeStep();
        world.Step(kFrame);
        renderer.Draw(world, kWidth, kHeight);
    }
    std::vector<std::uint8_t> pixels;
    renderer.ReadPixels(kWidth, kHeight, pixels);
    front::WritePng(options.screenshot, kWidth, kHeight, pixels);
    world.Quit();
    std::printf("hopper: wrote %s after %d frames\n", options.screenshot.c_str(), options.frames);
    return 0;
}

}  // namespace

// Exit codes: 0 for a finished run, 2 for bad options or no display, 1 for any other error,
// including a level that did not end in time.
int main(int argc, char** argv) {
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options) return 2;
    try {
        if (!options->screenshot.empty()) return RunScreenshot(*options);
        if (options->window) return RunWindow(*options);
        return RunHeadless(*options);
    } catch (const front::NoDisplayError& error) {
        // This handler stands before the general one so that a missing display gives 2 and not 1.
        std::fprintf(stderr, "hopper: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hopper: %s\n", error.what());
        return 1;
    }
}
