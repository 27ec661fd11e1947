// What `duorun` says when it cannot open its window as asked: one line naming what is wrong,
// before any window opens.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game_session.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

using duorun::testing::CommandResult;

// Runs duorun with `args` and no display in its environment; standard error folded in.
CommandResult DuorunWithoutDisplay(const std::string& args, const std::string& env = "") {
    const std::string binary = duorun::testing::DuorunBinary();
    // -1 matches none of the exit codes the tests expect, so an unset path fails them with this
    // text as the reason.
    if (binary.empty()) return {-1, "DUORUN_BINARY is not set"};
    // The three variables are removed so the result does not depend on the session the tests run
    // in. env accepts assignments after its -u options, which is where a test can set variables
    // for the run.
    return duorun::testing::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                       env + " " + binary + " " + args);
}

int Lines(const std::string& text) {
    // Counts line ends, so a message has to finish with a newline to count as a line.
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class WindowErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; the directory is cleared first in
        // case an earlier process with the same id left one.
        dir = fs::temp_directory_path() /
              ("duorun-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(WindowErrors, AWindowWithoutADisplayIsOneLineAndExitCodeTwo) {
    const CommandResult r = DuorunWithoutDisplay("--window --prefs " + (dir / "p.json").string());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    // Without a display and without --window the game plays headless, as before.
    const CommandResult headless =
        DuorunWithoutDisplay("--levels 1 --prefs " + (dir / "q.json").string());
    EXPECT_EQ(headless.exitCode, 0) << headless.out;
    // A fresh preferences file starts at the first level, so finishing one level leaves 2 stored.
    EXPECT_NE(headless.out.find("stored level: 2"), std::string::npos) << headless.out;
}

TEST_F(WindowErrors, AMissingOrBrokenFontIsNamedBeforeAnyWindow) {
    const fs::path missing = dir / "missing.ttf";
    const fs::path broken = dir / "broken.ttf";
    std::ofstream(broken) << "not a font at all";
    // a folder, a FIFO nobody writes to, a device, and the shipped font cut short
    const fs::path folder = dir / "folder.ttf", fifo = dir / "fifo.ttf", cut = dir / "cut.ttf";
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::copy_file(DUORUN_FONT_FILE, cut);
    fs::resize_file(cut, fs::file_size(cut) / 3);
    for (const fs::path& font : {missing, broken, folder, fifo, fs::path("/dev/zero"), cut}) {
        for (const char* face : {"--window", "--screenshot x.png"}) {
            const CommandResult r =
                DuorunWithoutDisplay(std::string(face) + " --font " + font.string() + " --prefs " +
                                     (dir / "p.json").string());
            EXPECT_EQ(r.exitCode, 1) << face << ": " << r.out;
            EXPECT_EQ(Lines(r.out), 1) << r.out;
            EXPECT_NE(r.out.find(font.string()), std::string::npos) << r.out;
        }
    }
    EXPECT_FALSE(fs::exists("x.png"));
}

// The options only a headless run reads are refused where something is drawn, in one line,
// before any window opens.
TEST_F(WindowErrors, OptionsOfTheHeadlessRunAreRefusedWhereSomethingIsDrawn) {
    const std::string prefs = " --prefs " + (dir / "p.json").string();
    for (const char* face : {"--screenshot x.png", "--window"}) {
        for (const char* option : {"--json", "--levels 3", "--show-skins", "--show-ui"}) {
            const CommandResult r = DuorunWithoutDisplay(std::string(face) + " " + option + prefs);
            EXPECT_EQ(r.exitCode, 2) << face << " " << option << ": " << r.out;
            EXPECT_EQ(Lines(r.out), 1) << r.out;
            const std::string name = std::string(option).substr(0, std::string(option).find(' '));
            EXPECT_EQ(r.out.rfind("duorun: " + name + " goes only with a headless run", 0), 0u)
                << r.out;
        }
    }
    EXPECT_FALSE(fs::exists("x.png"));
    EXPECT_FALSE(fs::exists(dir / "p.json"));
}

TEST_F(WindowErrors, BrokenContentIsNamedBeforeAnyWindow) {
    // A copy of the shipped data with one file broken.
    const fs::path data = dir / "data";
    fs::copy(duorun::GameSession::DefaultDataDir(), data, fs::copy_options::recursive);
    const fs::path bad = data / duorun::GameSession::kMaterialsFile;
    // Well-formed JSON, so it is the content check that must fail: the Material entry gives
    // nothing but its type.
    std::ofstream(bad, std::ios::trunc) << "{\"assets\": [{\"type\": \"Material\"}]}";
    const CommandResult r = DuorunWithoutDisplay("--window --prefs " + (dir / "p.json").string(),
                                                 "DUORUN_DATA=" + data.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("materials.json"), std::string::npos) << r.out;
}

}  // namespace
