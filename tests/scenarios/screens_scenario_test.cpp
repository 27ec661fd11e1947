// The shipped game as the program starts it: the preloader scene first, then the game scene
// with its screens, played by the bots through the start panel and the continue button.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/runner_bot.h"
#include "game/ui_narrator.h"
#include "host/content/scene_manager.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/ui/button.h"
#include "input/input_panel.h"
#include "level_flow/level_manager.h"
#include "ui/level_progress_panel.h"
#include "ui/ui_state_controller.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;
// Each step advances the world by this fixed amount, so a limit in seconds becomes a number of
// frames and a run does not depend on the speed of the machine.
constexpr float kFrame = 1.0f / 60.0f;

// Nothing exists but the world and the log until a test calls Start; the session, bot and narrator
// are null before that. The world is declared first so that it is destroyed last, after the
// objects built on it.
class ShippedScreens : public ::testing::Test {
protected:
    void Start(RunnerBot::Options options = {}) {
        // The sink goes in before the session is built, so that what is logged while the content
        // loads is counted too.
        world.GetLog().SetSink(log);
        GameSession::Options start;
        start.startAtPreloader = true;
        session = std::make_unique<GameSession>(world, start);
        bot = std::make_unique<RunnerBot>(world, options);
        ui = std::make_unique<UiNarrator>(world,
                                          [this](const std::string& l) { lines.push_back(l); });
    }
    void Frame() {
        // The bot acts before the step so that the step can take up its input, and the narrator
        // looks afterwards so that it tells the state the step produced.
        bot->BeforeStep();
        world.Step(kFrame);
        ui->AfterStep();
    }
    bool PlayUntil(const std::function<bool()>& done, double seconds = 150.0) {
        // The cast rounds down, and the float kFrame lies a hair above 1/60: 2.0 s gives 119
        // frames, not 120. The condition is checked before each frame, so one that already holds
        // costs no frame. A condition that is never true simply lets the time pass.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        // Catches a condition that came true in the very last frame.
        return done();
    }
    bool PlayUntilState(State state, double seconds = 150.0) {
        // The first frames may run before a level manager exists, so the instance is tested before
        // levels() dereferences it. The state is looked at once per frame: one entered and left
        // within a single step goes unnoticed.
        return PlayUntil([&] { return LevelManager::Instance() && levels().LevelState() == state; },
                         seconds);
    }
    LevelManager& levels() { return *LevelManager::Instance(); }
    UIStateController& screens() { return *UIStateController::Instance(); }
    // Returns the live label, so Text() gives what it shows at the moment of the call. The first
    // label of that name wins, and a missing one throws, which fails the test with the name in the
    // message.
    const TextLabel& LabelNamed(const std::string& name) {
        for (TextLabel* l : screens().GetGameObject().GetComponentsInChildren<TextLabel>(true))
            if (l->Name() == name) return *l;
        throw std::runtime_error("no label " + name);
    }
    // Matches any part of any line told since Start, so it proves neither the order nor the number
    // of times; the count of the Status line below is made separately for that reason.
    bool Said(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string Transcript() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RunnerBot> bot;
    std::unique_ptr<UiNarrator> ui;
    std::vector<std::string> lines;
};

TEST_F(ShippedScreens, ThePreloaderHandsOverToTheGameSceneAfterHalfASecond) {
    Start();
    SceneManager& scenes = world.Get<SceneManager>();
    EXPECT_EQ(scenes.NameOf(0), "Preloader");
    EXPECT_EQ(scenes.NameOf(1), "Game");
    ASSERT_TRUE(PlayUntil([&] { return session->Ready(); }, 2.0));
    EXPECT_TRUE(LevelManager::PauseInitialisationDueToPreloading());
    // At the first frame the session is ready, both scenes are loaded: the preloader goes only
    // later, which the next wait measures.
    EXPECT_NE(scenes.GetLoadedScene("Preloader"), nullptr);
    ASSERT_TRUE(PlayUntil([&] { return !scenes.GetLoadedScene("Preloader"); }, 2.0));
    EXPECT_GE(world.GetTime().TimeSinceStart(), 0.5);
    // The window of a tenth of a second is about six frames wide.
    EXPECT_LT(world.GetTime().TimeSinceStart(), 0.6);
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game");
    session->ThrowIfLoadFailed();
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(ShippedScreens, AWonLevelGoesThroughEveryScreenAndTheContinueButton) {
    Start();
    ASSERT_TRUE(PlayUntilState(State::NotPlaying, 2.0));
    EXPECT_EQ(LabelNamed("CurrentLevel").Text(), "1");
    EXPECT_EQ(LabelNamed("NextLevel").Text(), "2");
    ASSERT_TRUE(PlayUntilState(State::Playing, 2.0)) << "the bot's touch starts the level";
    ASSERT_TRUE(PlayUntilState(State::Won)) << Transcript();
    EXPECT_EQ(LabelNamed("Level").Text(), "Level 1");
    EXPECT_EQ(LabelNamed("Status").Text(), "COMPLETE!");
    // Nothing in the test presses the button: the bot has to tap it within these five seconds for
    // the next level to be prepared.
    ASSERT_TRUE(PlayUntilState(State::NotPlaying, 5.0));
    EXPECT_EQ(levels().Level(), 2);
    EXPECT_EQ(LabelNamed("CurrentLevel").Text(), "2");
    // The count-up goes on after the continue button, over 1.5 s for the whole level.
    PlayUntil([] { return false; }, 1.0);
    EXPECT_EQ(LabelNamed("Percent").Text(), "100%");

    for (const char* said :
         {"ui: screen for NotPlaying: ready to play (ReadyScreen)",
          "ui: screen for Playing: playing (Hud, ScoreGroup)",
          "ui: screen for Won: win (EndScreen, ScoreGroup)", "ui: Status = \"COMPLETE!\"",
          "ui: Percent = \"37%\"", "ui: Timer = \" 0:10\"", "ui: BestScore = \"Best: 10\""})
        EXPECT_TRUE(Said(said)) << said << "\n" << Transcript();
    // A label is told when its text changes, once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("ui: Status = \"COMPLETE!\"") != l.npos;
                            }),
              1)
        << Transcript();
    EXPECT_EQ(log->Count(LogLevel::Warning) + log->Count(LogLevel::Error), 0);
}

TEST_F(ShippedScreens, ALostLevelShowsFailedAndIsPlayedAgain) {
    RunnerBot::Options poor;
    // Only the skill is changed here; the other options keep their defaults.
    poor.skill = RunnerBot::Skill::Poor;
    Start(poor);
    ASSERT_TRUE(PlayUntilState(State::Lost));
    EXPECT_EQ(LabelNamed("Status").Text(), "FAILED!");
    ASSERT_TRUE(PlayUntilState(State::NotPlaying, 5.0));
    // A lost level does not move the number on, whereas the won one above went from 1 to 2.
    EXPECT_EQ(levels().Level(), 1);
    EXPECT_TRUE(Said("ui: screen for Lost: lose (EndScreen, ScoreGroup)")) << Transcript();
}

TEST_F(ShippedScreens, TheBotReachesTheGameOnlyThroughTheScreens) {
    Start();
    ASSERT_TRUE(PlayUntil([&] { return session->Ready(); }, 2.0));
    // Without the input panel under its finger, the bot cannot start the level.
    world.FindFirstObjectOfType<InputPanel>()->SetEnabled(false);
    PlayUntil([] { return false; }, 2.0);
    EXPECT_EQ(levels().LevelState(), State::NotPlaying);
    world.FindFirstObjectOfType<InputPanel>()->SetEnabled(true);
    ASSERT_TRUE(PlayUntilState(State::Won));
    // Without a continue button to tap, the end screen stays up.
    Button* button = nullptr;
    for (Button* b : screens().GetGameObject().GetComponentsInChildren<Button>(true))
        if (b->Name() == "ContinueButton") button = b;
    ASSERT_NE(button, nullptr);
    // Hidden in the same frame in which the win is first seen, before the bot gets another step to
    // tap it.
    button->GetGameObject().SetActive(false);
    PlayUntil([] { return false; }, 3.0);
    EXPECT_EQ(levels().LevelState(), State::Won);
    button->GetGameObject().SetActive(true);
    ASSERT_TRUE(PlayUntilState(State::NotPlaying, 2.0));
    EXPECT_FALSE(button->Interactable()) << "pressed once in this level";
    ASSERT_TRUE(PlayUntilState(State::Playing, 2.0));
    EXPECT_TRUE(button->Interactable());
}

TEST(PreloadedGame, AGameFileThatFailsToLoadIsReportedByName) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs going on at the same time out of each other's
    // copy.
    const fs::path data =
        fs::temp_directory_path() / ("duorun-broken-data-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::copy(GameSession::DefaultDataDir(), data, fs::copy_options::recursive);
    {
        // Only the screens file is replaced, and with well-formed JSON, so the failure comes from
        // the unknown component type and not from the parser.
        std::ofstream broken(data / GameSession::kScreensFile);
        broken
            << "{\"objects\": [{\"name\": \"Screens\", \"components\": [{\"type\": \"Nope\"}]}]}";
    }
    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    GameSession::Options options;
    options.dataDir = data;
    options.startAtPreloader = true;
    GameSession session(world, options);
    std::string error;
    // The load fails during some step, so it is asked after each one; the empty string means no
    // error yet, and the loop ends at the first.
    for (int i = 0; i < 120 && error.empty(); ++i) {
        world.Step(kFrame);
        try {
            session.ThrowIfLoadFailed();
        } catch (const GameContentError& e) {
            error = e.what();
        }
    }
    // Removed before the checks, so the copy is gone whether or not they pass.
    fs::remove_all(data);
    EXPECT_NE(error.find("screens.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
    EXPECT_FALSE(session.Ready());
}

// Runs the program; standard error is folded into the output.
std::string RunDuorun(const std::string& args, int& exitCode) {
    const char* binary = std::getenv("DUORUN_BINARY");
    if (!binary) return "DUORUN_BINARY is not set";
    FILE* pipe = ::popen((std::string(binary) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // Only a normal exit has an exit code; anything else becomes -1, so it cannot pass for
    // success.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(ShowUi, TheProgramPrintsScreensAndLabelsAsTheyChange) {
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                        ("duorun-show-ui-" + std::to_string(::getpid()) + ".json");
    // A preferences file left over could carry a stored level, so the run begins without one; it
    // is removed again before the quiet run for the same reason.
    std::filesystem::remove(prefs);
    // RunDuorun leaves the code alone when it cannot start the program, so this start value makes
    // the check below fail and print the reason.
    int code = -1;
    const std::string out = RunDuorun("--prefs " + prefs.string() + " --show-ui", code);
    std::filesystem::remove(prefs);
    ASSERT_EQ(code, 0) << out;
    for (const char* said : {"ui: screen for NotPlaying", "ui: screen for Playing", "ui: Score = ",
                             "ui: screen for Won", "ui: Status = \"COMPLETE!\"", "level won"})
        EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out.substr(0, 2000);
    // Without the flag the screens stay quiet.
    const std::string quiet = RunDuorun("--prefs " + prefs.string(), code);
    std::filesystem::remove(prefs);
    EXPECT_EQ(quiet.find("ui: "), std::string::npos);
}

}  // namespace
}  // namespace duorun
