// duorun: plays the shipped game: in a window when there is a display, or headless with a bot,
// printing what happens.
#include <CLI/CLI.hpp>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check_command.h"
// (the screen's resizing is world code only, built into the headless program too)
#include "front/screen_resize.h"
#if DUORUN_WITH_FACES
#include "front/front_error.h"
#include "front/sdl_window.h"
#endif
#include "game/content_hash.h"
#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/replay.h"
#include "game/run_check.h"
#include "game/runner_bot.h"
#include "game/ui_narrator.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/analytics.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "run_summary.h"
#include "skins/skins_manager.h"
#include "window_mode.h"

namespace {

using duorun::LevelManager;

struct Options {
    std::string prefs;
    // whether --prefs was given (an empty path given is an error, not the default)
    bool prefsGiven = false;
    int levels = 5;
    int seed = 1;
    std::string bot = "good";
    int framesPerSecond = 60;
    bool showUi = false;
    // print every change of the active skin
    bool showSkins = false;
    // --mode: levels, scenes or endless
    std::string mode = "levels";
    // --json: the run's summary as JSON on standard output, and nothing else there
    bool json = false;
    // --record: write the run's input here / empty; --replay: play this one's input / empty
    std::string record;
    std::string replay;
    // --watch: load changed content again at the next level start (the window only)
    bool watch = false;
};

// Warnings and errors go to standard error; the ports' info lines (haptics, camera shakes)
// would drown the story of the level, so they are left out.
class QuietSink : public duorun::LogSink {
public:
    void Write(duorun::LogLevel level, std::string_view message) override {
        if (level == duorun::LogLevel::Info) return;
        console_.Write(level, message);
        if (level == duorun::LogLevel::Error) LastError() = message;
    }
    // The last error line written: a cause the log told already is not told twice.
    static std::string& LastError() {
        static std::string last;
        return last;
    }

private:
    duorun::ConsoleLogSink console_;
};

// The preferences file: the one given (the store refuses an empty one), else the default.
std::filesystem::path PrefsPath(const Options& options) {
    if (!options.prefsGiven) return duorun::FilePreferences::DefaultPath();
    return options.prefs;
}

// With --show-ui: every screen change and every label change of the screens, as it happens.
std::unique_ptr<duorun::UiNarrator> MakeUiNarrator(duorun::World& world, const Options& options) {
    if (!options.showUi) return nullptr;
    return std::make_unique<duorun::UiNarrator>(
        world, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
}

// The program starts at the preloader scene; it steps until the game scene is loaded and its
// first level prepared (a few frames), or reports the file that failed to load.
void StepThroughPreloader(const std::function<bool()>& step, const duorun::GameSession& session,
                          duorun::UiNarrator* uiNarrator) {
    constexpr int kMostFrames = 600;
    for (int i = 0; i < kMostFrames && !session.Ready(); ++i) {
        if (!step()) break;
        session.ThrowIfLoadFailed();
        if (uiNarrator) uiNarrator->AfterStep();
    }
    if (!session.Ready())
        throw duorun::GameContentError("the game scene did not load from the preloader");
}

// ---- checks of the options' values ---------------------------------------------------------

// A whole number written in decimal (no hex, no exponent, no fraction, not empty) from `low` to
// `high`; CLI11 puts the option's name before the message.
CLI::Validator WholeNumber(std::int64_t low, std::int64_t high) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            std::int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [at, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec == std::errc::invalid_argument || at != end)
                return "'" + text + "' is not a whole number";
            if (ec == std::errc::result_out_of_range || value < low || value > high)
                return text + " is not from " + range;
            return {};
        },
        "INT in [" + range + "]");
}

// A path or name that is not empty.
CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "the value is empty" : ""; },
        // no description of its own: --help shows the option's type alone ("TEXT")
        "");
}

// ---- --mode: where the levels come from ----------------------------------------------------

duorun::GameSession::Mode SessionMode(const std::string& name) {
    using Mode = duorun::GameSession::Mode;
    if (name == "scenes") return Mode::Scenes;
    if (name == "endless") return Mode::Endless;
    return Mode::Levels;
}

void AddModeOption(CLI::App& app, Options& options) {
    app.add_option("--mode", options.mode,
                   "levels: generated from the level templates (the default); scenes: the "
                   "level scenes example; endless: the endless run, played for 60 s per level "
                   "asked for")
        ->check(CLI::IsMember({"levels", "scenes", "endless"}));
}

// Seconds of play of an endless run per level asked for; it ends only when the body breaks.
constexpr long kEndlessSecondsPerLevel = 60;
// The longest a level of the other modes may take; it takes well under two minutes.
constexpr long kSecondsPerLevel = 180;

// The bot named by --bot.
duorun::RunnerBot::Skill BotSkill(const std::string& name) {
    using Skill = duorun::RunnerBot::Skill;
    if (name == "poor") return Skill::Poor;
    if (name == "late") return Skill::Late;
    return Skill::Good;
}

// ---- --show-skins -------------------------------------------------------------------------

// Prints a line for every change of the active skin: its name, the level it came for and its
// place in the skins' cycle. The skins manager comes with the game scene, which the preloader
// loads over the first frames: the listener joins at the end of the frame in which it appears,
// before the manager's first change, and tells the active skin if it came too late for it.
class SkinReporter {
public:
    explicit SkinReporter(duorun::World& world) : world_(world) {
        world.AddFrameHook(duorun::FramePhase::FrameEnd, this, [this] { Join(); });
    }
    ~SkinReporter() { world_.RemoveFrameHooks(this); }
    SkinReporter(const SkinReporter&) = delete;
    SkinReporter& operator=(const SkinReporter&) = delete;

private:
    void Join() {
        if (joined_) return;
        duorun::SkinsManager* skins = duorun::SkinsManager::Instance();
        if (!skins) return;
        joined_ = true;
        skins->OnActiveSkinChange.Add(this, [](const duorun::SkinRef& skin) { Tell(skin); });
        if (skins->ActiveSkin()) Tell(skins->ActiveSkin());
    }
    static void Tell(const duorun::SkinRef& skin) {
        const duorun::SkinsManager* skins = duorun::SkinsManager::Instance();
        const LevelManager* levels = LevelManager::Instance();
        const int level = levels ? levels->Level() : duorun::LevelTracker::DEFAULT_LEVEL;
        std::printf("skin: %s for level %d (%d of %zu)\n", skin ? skin->Name().c_str() : "none",
                    level, skins->GetSkinIndexForLevel(level) + 1, skins->Skins().size());
    }

    duorun::World& world_;
    bool joined_ = false;
};

// ---- the run's summary and progress ------------------------------------------------------

const CLI::Option* AddSummaryOptions(CLI::App& app, Options& options) {
    return app.add_flag(
        "--json", options.json,
        "print the run's summary as JSON on standard output, and nothing else there");
}

// The progress bar goes to standard error, and only when that is a terminal.
std::FILE* ProgressTerminal() {
    return isatty(fileno(stderr)) ? stderr : nullptr;
}

// The summary at the end: the table (or JSON) and the analytics file the run wrote.
void PrintSummary(duorun::World& world, duorun::app::RunSummary& summary, const Options& options) {
    const duorun::AnalyticsFile* file = duorun::Analytics::Of(world).File();
    const std::filesystem::path analytics = file ? file->Path() : std::filesystem::path();
    const std::string text = options.json ? summary.Json(analytics) : summary.Table(analytics);
    std::fputs(text.c_str(), stdout);
}

int Run(const Options& given) {
    Options options = given;
    // A replay says what the run starts from, and keeps the player's progress out of it.
    std::optional<duorun::Replay> replay;
    if (!options.replay.empty()) {
        replay = duorun::Replay::Read(options.replay);
        duorun::CheckReplayContent(
            *replay, duorun::ContentHash(duorun::GameSession::DefaultDataDir()), options.replay);
        options.seed = replay->seed;
        options.mode = replay->mode;
        options.levels = replay->levels;
    }
    duorun::World world;
    world.GetLog().SetSink(std::make_shared<QuietSink>());
    const std::filesystem::path prefsPath = PrefsPath(options);
    if (replay)
        world.SetPreferences(duorun::PreferencesOf(*replay));
    else
        world.SetPreferences(std::make_unique<duorun::FilePreferences>(prefsPath, world.GetLog()));

    duorun::GameSession::Options sessionOptions;
    sessionOptions.seed = options.seed;
    sessionOptions.mode = SessionMode(options.mode);
    sessionOptions.startAtPreloader = true;
    if (replay) {
        sessionOptions.startAtPreloader = replay->atPreloader;
        sessionOptions.screenWidth = replay->width;
        sessionOptions.screenHeight = replay->height;
        sessionOptions.screenDpi = replay->dpi;
    }
    std::optional<duorun::ReplayRecorder> recorder;
    if (!options.record.empty()) {
        duorun::Replay header;
        header.seed = options.seed;
        header.mode = options.mode;
        header.levels = options.levels;
        header.contentHash = duorun::ContentHash(duorun::GameSession::DefaultDataDir());
        header.width = sessionOptions.screenWidth;
        header.height = sessionOptions.screenHeight;
        header.dpi = sessionOptions.screenDpi;
        header.prefs = world.Prefs().Values();
        recorder.emplace(std::move(header));
    }
    duorun::GameSession session(world, sessionOptions);
    std::unique_ptr<SkinReporter> skinReporter =
        options.showSkins ? std::make_unique<SkinReporter>(world) : nullptr;
    duorun::RunnerBot bot(world, duorun::RunnerBot::Options::For(BotSkill(options.bot)));
    std::unique_ptr<duorun::UiNarrator> uiNarrator = MakeUiNarrator(world, options);
    const float frame = 1.0f / static_cast<float>(options.framesPerSecond);
    std::optional<duorun::ReplayPlayer> player;
    if (replay) player.emplace(*replay, duorun::front::ResizeScreen);
    // One frame: the bot's input or the replay's, written down when recording; false when the
    // replay is over.
    bool botPlays = false;
    const auto step = [&]() -> bool {
        float seconds = frame;
        if (player) {
            const std::optional<float> next = player->BeforeStep(world);
            if (!next) return false;
            seconds = *next;
        } else if (botPlays) {
            bot.BeforeStep();
        }
        if (recorder) recorder->BeforeStep(world, seconds);
        world.Step(seconds);
        if (recorder) recorder->AfterStep(world);
        return true;
    };
    // Writes the recording down, whatever the run's end.
    const auto writeRecording = [&] {
        if (!recorder) return;
        recorder->Recorded().Write(options.record);
        if (!options.json)
            std::printf("duorun: recorded %zu frames into %s\n",
                        static_cast<std::size_t>(recorder->Recorded().FrameCount()),
                        options.record.c_str());
    };
    std::FILE* terminal = ProgressTerminal();
    // The story goes to standard output; a game that starts at the game scene (a replay
    // recorded in the window) is told from its first frame, else from the end of the preloader.
    std::optional<duorun::app::RunSummary> summary;
    summary.emplace(world, options.levels);
    std::optional<duorun::PlayNarrator> narrator;
    const auto tell = [&] {
        narrator.emplace(world, [&](const std::string& line) {
            if (options.json) return;
            // The bar shares the screen with the story only when both go to it.
            if (terminal && isatty(fileno(stdout))) summary->ClearProgress(terminal);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    };
    if (LevelManager::Instance()) tell();
    StepThroughPreloader(
        [&] {
            const bool stepped = step();
            if (stepped && narrator) narrator->AfterStep();
            return stepped;
        },
        session, uiNarrator.get());
    botPlays = true;
    const bool endless = sessionOptions.mode == duorun::GameSession::Mode::Endless;
    if (const std::string why =
            endless ? duorun::WhyEndlessRunCannotGoOn(world, kEndlessSecondsPerLevel)
                    : duorun::WhyLevelCannotFinish(world, kSecondsPerLevel);
        !why.empty()) {
        std::fprintf(stderr, "duorun: level %d can never be %s: %s\n", session.Levels().Level(),
                     endless ? "played on" : "finished", why.c_str());
        return 1;
    }
    summary->Attach();
    if (!narrator) tell();
    if (!options.json && replay)
        std::printf("duorun: replaying %s (%zu frames), starting at level %d\n",
                    options.replay.c_str(), static_cast<std::size_t>(replay->FrameCount()),
                    session.Levels().Level());
    else if (!options.json)
        std::printf("duorun: starting at level %d (progress kept in %s)\n",
                    session.Levels().Level(), prefsPath.c_str());

    // A level takes well under two minutes; the cap keeps a stuck run from spinning.
    const long maxFrames = static_cast<long>(options.framesPerSecond) *
                           (endless ? kEndlessSecondsPerLevel : kSecondsPerLevel) * options.levels;
    // Out of play for longer than a level takes: the run is stuck between levels.
    const long mostFramesOutOfPlay = static_cast<long>(options.framesPerSecond) * kSecondsPerLevel;
    long framesOutOfPlay = 0;
    std::string stopped;
    bool stopLogged = false;
    for (long i = 0; i < maxFrames && (player || narrator->LevelsCompleted() < options.levels);
         ++i) {
        if (!step()) break;
        narrator->AfterStep();
        if (uiNarrator) uiNarrator->AfterStep();
        if (terminal) summary->DrawProgress(terminal, narrator->LevelsCompleted());
        // A level scene that failed to load, or a runner off its track, is seen at once (the
        // look costs a few searches, so it is made once a simulated second and at every level
        // change).
        const bool playing = session.Levels().LevelState() == LevelManager::LevelStateType::Playing;
        framesOutOfPlay = playing ? 0 : framesOutOfPlay + 1;
        if (i % options.framesPerSecond == 0 || framesOutOfPlay == 1) {
            if (sessionOptions.mode == duorun::GameSession::Mode::Scenes) {
                stopped = duorun::WhyLevelSceneFailed();
                stopLogged = true;
            } else if (endless) {
                stopped = duorun::WhyEndlessRunStopped(world);
            }
            if (!stopped.empty()) break;
        }
        if (endless && framesOutOfPlay > mostFramesOutOfPlay) {
            stopped = duorun::DescribeUnfinishedLevel() + " after " +
                      std::to_string(kSecondsPerLevel) + " s out of play";
            break;
        }
    }
    if (terminal) summary->EndProgress(terminal);
    if (!stopped.empty()) {
        // A cause that the log has written already is not written twice.
        if (!stopLogged)
            std::fprintf(stderr, "duorun: the run cannot go on: %s\n", stopped.c_str());
        summary->Stop();
        world.Quit();
        writeRecording();
        return 1;
    }
    // an endless run plays its time and is done; the others must finish their levels
    summary->Stop(endless ? "played" : "unfinished");
    if (endless) {
        if (!options.json)
            std::printf("endless run: %d obstacles passed, %d pick-ups in %.0f s\n",
                        narrator->Current().obstaclesPassed, narrator->Current().pickUps,
                        world.GetTime().TimeSinceStart());
    } else if (player && player->Done() && narrator->LevelsCompleted() < options.levels) {
        // A replay ends where its recording ended, perhaps in the middle of a level.
        if (!options.json)
            std::printf("duorun: the replay ended at level %d, %d of %d levels done\n",
                        session.Levels().Level(), narrator->LevelsCompleted(), options.levels);
    } else if (narrator->LevelsCompleted() < options.levels) {
        // A run that cannot finish is a fault of the content, not a result.
        std::fprintf(stderr,
                     "duorun: the run did not finish: %s after %ld frames, with %d of %d levels "
                     "done\n",
                     duorun::DescribeUnfinishedLevel().c_str(), maxFrames,
                     narrator->LevelsCompleted(), options.levels);
        world.Quit();
        writeRecording();
        return 1;
    }

    world.Quit();
    writeRecording();
    if (!options.json)
        std::printf("score: %d, best score: %d, stored level: %d\n", session.Score().Score(),
                    session.Score().BestScore(),
                    world.Prefs().GetInt(duorun::LevelTracker::LEVEL_KEY, 1));
    PrintSummary(world, *summary, options);
    return 0;
}

// ---- the faces that draw: a window, or a picture ----------------------------------------

struct FaceOptions {
    // the options that only drawing reads, each when given (--frames, --size, --font)
    std::vector<const CLI::Option*> drawOnly;
    // the options that only the headless run reads (--levels, --json, --show-ui, --show-skins)
    std::vector<const CLI::Option*> headlessOnly;
    bool headless = false;
    bool window = false;
    std::string size;
    duorun::app::DrawOptions draw;
};

void AddFaceOptions(CLI::App& app, FaceOptions& face) {
    app.add_flag("--headless", face.headless, "play without a window, printing what happens");
    app.add_flag("--window", face.window,
                 "open a window (fails with exit code 2 without a display)");
    app.add_option("--screenshot", face.draw.screenshot,
                   "draw the frames off-screen and write the last one to this PNG file")
        ->check(NotEmpty());
    face.drawOnly.push_back(
        app.add_option("--frames", face.draw.frames, "frames to play before the screenshot")
            ->check(WholeNumber(1, 1000000)));
    face.drawOnly.push_back(app.add_flag("--stay-on-end-screen", face.draw.stayOnEndScreen,
                                         "the bot leaves the end screen up instead of pressing "
                                         "continue (a picture of the end screen)"));
    face.drawOnly.push_back(
        app.add_option("--show", face.draw.show,
                       "pause: pause the level after the frames and draw the pause screen; "
                       "settings: open the settings from the start screen (screenshot only)")
            ->check(CLI::IsMember({"pause", "settings"})));
    face.drawOnly.push_back(
        app.add_option("--size", face.size,
                       "window or picture size in pixels, WIDTHxHEIGHT (default 450x800; 720x1280 "
                       "for a screenshot)")
            ->check(NotEmpty()));
    face.drawOnly.push_back(app.add_option("--font", face.draw.font, "font file for the UI's text")
                                ->default_str(DUORUN_FONT_FILE)
                                ->check(NotEmpty()));
}

// The size given as WIDTHxHEIGHT; false when it does not read as one.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

#if !DUORUN_WITH_FACES
// This program plays headless only, so that a headless run maps none of the window's libraries
// (SDL, GL, X11, sound); a window or a picture is drawn by duorun-faces, the same program with
// the front end, built beside it.
std::string FacesProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path faces = self.parent_path() / "duorun-faces";
    return access(faces.c_str(), X_OK) == 0 ? faces.string() : std::string();
}

// Whether a display is named, so that a run that asks for no face may open a window.
bool DisplayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// Hands the whole command line to duorun-faces when it asks for a window or a picture (or,
// asking for no face, a display is named): that program then runs as if started itself.
// Returns only when it does not: 2 and a message when a face was asked for and cannot be had,
// -1 to play headless here.
int HandOverToFaces(const FaceOptions& face, char** argv) {
    const bool asked = face.window || !face.draw.screenshot.empty();
    if (face.headless || (!asked && !DisplayNamed())) return -1;
    const std::string faces = FacesProgram();
    if (!faces.empty()) {
        argv[0] = const_cast<char*>(faces.c_str());
        execv(faces.c_str(), argv);
    }
    if (!asked) return -1;
    std::cerr << "duorun: this build draws no window or picture: "
              << (faces.empty() ? "duorun-faces is missing beside it"
                                : "duorun-faces cannot be started: " + std::string(strerror(errno)))
              << " (use --headless)\n";
    return 2;
}
#endif

// Runs the face the options ask for; -1 when they ask for the headless one.
int RunFace(FaceOptions& face, const Options& options, bool botGiven) {
    const bool screenshot = !face.draw.screenshot.empty();
    if (face.headless && (face.window || screenshot)) {
        std::cerr << "duorun: --headless cannot go with --window or --screenshot\n";
        return 2;
    }
#if DUORUN_WITH_FACES
    const bool headless = face.headless || (!screenshot && !face.window &&
                                            !duorun::front::SdlWindow::DisplayAvailable());
#else
    // (here only when duorun-faces would not take the run: a headless one)
    const bool headless = true;
#endif
    // a headless run draws nothing, and a window plays on until the person quits
    for (const CLI::Option* option : face.drawOnly) {
        const bool frames = option->get_name() == "--frames" ||
                            option->get_name() == "--stay-on-end-screen" ||
                            option->get_name() == "--show";
        if (option->count() == 0 || !(headless || (face.window && frames))) continue;
        std::cerr << "duorun: " << option->get_name() << " goes only with "
                  << (frames ? "--screenshot" : "--window or --screenshot")
                  << (headless ? "; this run is headless" : "") << '\n';
        return 2;
    }
    if (options.watch && (headless || screenshot)) {
        std::cerr << "duorun: --watch goes only with a window"
                  << (headless ? "; this run is headless" : "") << '\n';
        return 2;
    }
    if (screenshot && (!options.record.empty() || !options.replay.empty())) {
        std::cerr << "duorun: --record and --replay go not with --screenshot\n";
        return 2;
    }
    if (headless) {
        // the summary is the only thing on standard output with --json
        for (const CLI::Option* option : face.headlessOnly) {
            const std::string name = option->get_name();
            if (option->count() == 0 || !options.json || name == "--json" || name == "--levels")
                continue;
            std::cerr << "duorun: --json cannot go with " << name
                      << ": it prints lines that are not JSON on standard output\n";
            return 2;
        }
        return -1;
    }
    for (const CLI::Option* option : face.headlessOnly) {
        if (option->count() == 0) continue;
        std::cerr << "duorun: " << option->get_name() << " goes only with a headless run; this "
                  << (screenshot ? "one draws a picture" : "one opens a window") << '\n';
        return 2;
    }
    if (screenshot) {
        face.draw.width = 720;
        face.draw.height = 1280;
    }
    if (!face.size.empty() && !ParseSize(face.size, face.draw.width, face.draw.height)) {
        std::cerr << "duorun: --size " << face.size
                  << " is not WIDTHxHEIGHT with each side 16 to 8192 pixels\n";
        return 2;
    }
    face.draw.prefs = options.prefs;
    face.draw.seed = options.seed;
    face.draw.framesPerSecond = options.framesPerSecond;
    face.draw.mode = SessionMode(options.mode);
    face.draw.watch = options.watch;
    face.draw.record = options.record;
    face.draw.replay = options.replay;
    if (botGiven) face.draw.bot = BotSkill(options.bot);
#if DUORUN_WITH_FACES
    try {
        return screenshot ? duorun::app::RunScreenshot(face.draw)
                          : duorun::app::RunWindow(face.draw);
    } catch (const duorun::front::NoDisplayError& e) {
        std::cerr << "duorun: " << e.what() << " (use --headless, or run under xvfb-run)\n";
        return 2;
    } catch (const duorun::front::FrontError& e) {
        std::cerr << "duorun: " << e.what() << '\n';
        return 1;
    }
#else
    return 2;
#endif
}

// The C library's heap, set for a program whose frames allocate nothing: blocks of 64 KiB and
// more (the room lists reserve up front, mostly never touched) are mapped apart, so only the
// pages written count, and the heap grows by what is asked instead of a pad of 128 KiB more.
// Peak memory of a headless run of 20 levels: 11.2 to 10.3 MB.
void TrimHeapSettings() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TOP_PAD, 0);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    TrimHeapSettings();
    CLI::App app{"duorun: the two-colour runner, in a window or played headless by a bot"};
    Options options;
    FaceOptions face;
    AddFaceOptions(app, face);
    CLI::Option* prefs = app.add_option("--prefs", options.prefs,
                                        "preferences file (default: the user's data folder)")
                             ->check(NotEmpty());
    face.headlessOnly.push_back(
        app.add_option("--levels", options.levels, "levels to play")->check(WholeNumber(1, 10000)));
    app.add_option("--seed", options.seed, "seed of the shared random generator")
        ->check(WholeNumber(INT32_MIN, INT32_MAX));
    CLI::Option* botOption =
        app.add_option("--bot", options.bot,
                       "good: plays to win; late: reacts late and turns slowly, as a middling "
                       "player; poor: never steers (in a window: lets a bot play)")
            ->check(CLI::IsMember({"good", "late", "poor"}));
    app.add_option("--frames-per-second", options.framesPerSecond, "simulated frame rate")
        ->check(WholeNumber(10, 1000));
    AddModeOption(app, options);
    face.headlessOnly.push_back(
        app.add_flag("--show-ui", options.showUi,
                     "print every screen change and every label change of the screens"));
    face.headlessOnly.push_back(app.add_flag("--show-skins", options.showSkins,
                                             "print every change of the colour theme (headless)"));
    face.headlessOnly.push_back(AddSummaryOptions(app, options));
    CLI::Option* record =
        app.add_option("--record", options.record,
                       "write the run's input (frame times, pointer events, seed, content "
                       "hash) to this replay file")
            ->check(NotEmpty());
    CLI::Option* replayOption =
        app.add_option("--replay", options.replay,
                       "play this replay file's input instead of a bot or a person, bit for bit "
                       "(refused when the content changed since it was recorded)")
            ->check(NotEmpty());
    CLI::Option* watch = app.add_flag(
        "--watch", options.watch,
        "window: load a changed content file under data/ again at the next level start; a bad "
        "one shows its error on screen and the last good content stays");
    duorun::app::CheckOptions check;
    const CLI::App* checkCommand = duorun::app::AddCheckCommand(app, check);
#if !DUORUN_WITH_FACES
    if (FacesProgram().empty())
        app.footer(
            "This build plays headless only: duorun-faces, which draws the window and the "
            "pictures, is missing beside it.");
#endif
    try {
        app.parse(argc, argv);
        options.prefsGiven = prefs->count() > 0;
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "duorun: " << e.what() << " (see --help)\n";
        return 2;
    }
    if (checkCommand->parsed()) return duorun::app::RunCheck(check);
    // A replay brings its own start; what it replays cannot be chosen beside it.
    if (replayOption->count() > 0) {
        for (const char* name : {"--seed", "--mode", "--levels", "--bot", "--frames-per-second",
                                 "--record", "--prefs"}) {
            if (app.get_option(name)->count() == 0) continue;
            std::cerr << "duorun: " << name << " goes not with --replay: the replay holds the "
                      << "run it plays\n";
            return 2;
        }
    }
    if (watch->count() > 0 && (record->count() > 0 || replayOption->count() > 0)) {
        std::cerr << "duorun: --watch goes not with --record or --replay: changed content would "
                     "not play the same\n";
        return 2;
    }
#if !DUORUN_WITH_FACES
    if (const int handed = HandOverToFaces(face, argv); handed >= 0) return handed;
#endif
    try {
        const int drawn = RunFace(face, options, botOption->count() > 0);
        if (drawn >= 0) return drawn;
        return Run(options);
    } catch (const duorun::PreferencesError& e) {
        std::cerr << "duorun: " << e.what() << '\n';
        return 1;
    } catch (const duorun::GameContentError& e) {
        if (QuietSink::LastError() != e.what())
            std::cerr << "duorun: cannot load the game: " << e.what() << '\n';
        return 1;
    } catch (const duorun::ReplayError& e) {
        std::cerr << "duorun: replay: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        // anything else that went wrong is still one line and a failure, never an abort
        std::cerr << "duorun: " << e.what() << '\n';
        return 1;
    }
}
