// `duorun --record` and `--replay` headless: a recorded run plays back to the same transcript,
// and a replay of other content, or of another kind, is refused in one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using Result = duorun::testing::CommandResult;

Result Duorun(const std::string& args) {
    const std::string binary = duorun::testing::DuorunBinary();
    // Code -1 differs from the 0, 1 and 2 the tests expect, so an unset variable fails the exit
    // code check with this text.
    if (binary.empty()) return {-1, "DUORUN_BINARY is not set"};
    return duorun::testing::RunCommand(binary + " --headless " + args);
}

// The story of the levels, "[  12.34s] ..." lines, and the closing score line.
std::vector<std::string> Transcript(const std::string& out) {
    // Lines are kept in order and without their line breaks. Others, such as the "duorun:
    // replaying" notice that names the file, are dropped, because they belong to one kind of run
    // and would spoil the comparison.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[", 0) == 0 || line.rfind("score: ", 0) == 0) lines.push_back(line);
    return lines;
}

// Gives each test an empty directory and the path of a replay file in it. The file exists only
// once a run records it or Write makes it; Read and Write let a test take a recorded file apart
// and put back a changed one.
class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("duorun-replay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        replay = (dir / "run.replay").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Read() const {
        std::ifstream in(replay);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The old content is cut off first, and the temporary stream closes at the end of the
    // statement, so the next run finds the whole text.
    void Write(const std::string& text) const { std::ofstream(replay) << text; }

    fs::path dir;
    std::string replay;
};

TEST_F(Replays, ARecordedRunPlaysBackToTheSameTranscript) {
    // a stored level 7 and the late bot, which loses it: the replay must bring both
    std::ofstream(dir / "prefs.json") << R"({"Level": 7, "BestScore": 70})";
    const Result recorded = Duorun("--prefs " + (dir / "prefs.json").string() +
                                   " --levels 2 --bot late --seed 9 --record " + replay);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    EXPECT_NE(recorded.out.find("level lost"), std::string::npos) << recorded.out;
    // No preferences, bot or seed are passed here, so the level, the bot and the chances must all
    // come from the replay file.
    const Result played = Duorun("--replay " + replay);
    ASSERT_EQ(played.exitCode, 0) << played.out;
    EXPECT_NE(played.out.find("duorun: replaying " + replay), std::string::npos) << played.out;
    const auto want = Transcript(recorded.out);
    // Without a minimum length two empty transcripts would compare equal and the test would prove
    // nothing.
    EXPECT_GT(want.size(), 40u);
    EXPECT_EQ(Transcript(played.out), want);
    // the player's own progress is left alone by a replay
    EXPECT_EQ(Transcript(Duorun("--replay " + replay).out), want);
}

TEST_F(Replays, AReplayOfOtherContentOrABrokenOneIsRefusedInOneLine) {
    ASSERT_EQ(
        Duorun("--levels 1 --prefs " + (dir / "p.json").string() + " --record " + replay).exitCode,
        0);
    const std::string text = Read();
    const auto at = text.find("content ");
    ASSERT_NE(at, std::string::npos);
    std::string tampered = text;
    // "content " is 8 characters long, so the value starts at `at + 8`. Sixteen characters replace
    // sixteen, which leaves the rest of the file in place. `text` stays unchanged, as the message
    // below must quote the true value and the next case starts from it.
    tampered.replace(at + 8, 16, "0123456789abcdef");
    Write(tampered);
    const Result other = Duorun("--replay " + replay);
    EXPECT_EQ(other.exitCode, 1) << other.out;
    EXPECT_EQ(other.out, "duorun: replay: " + replay +
                             " was recorded on other content (0123456789abcdef, the content now "
                             "is " +
                             text.substr(at + 8, 16) + "): it would not play the same\n");

    Write(text.substr(0, text.find("\ninput ", at) + 1) + "input 0x1p-6 screen 10\nend\n");
    const Result broken = Duorun("--replay " + replay);
    EXPECT_EQ(broken.exitCode, 1) << broken.out;
    EXPECT_NE(broken.out.find("duorun: replay: " + replay + ": line 9 ends too soon"),
              std::string::npos)
        << broken.out;

    const Result missing = Duorun("--replay " + (dir / "none").string());
    EXPECT_EQ(missing.exitCode, 1) << missing.out;
    EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;
}

TEST_F(Replays, WhatAReplayHoldsCannotBeChosenBesideIt) {
    for (const char* option : {"--seed 3", "--levels 2", "--bot poor", "--record x.replay"}) {
        // No replay file was recorded in this test. Code 2 with the message about the option
        // therefore shows that the options are checked before the file is read, since an
        // unreadable file gives code 1.
        const Result r = Duorun("--replay " + replay + " " + option);
        EXPECT_EQ(r.exitCode, 2) << option << ": " << r.out;
        EXPECT_NE(r.out.find("goes not with --replay"), std::string::npos) << r.out;
    }
    // Headless is always among the arguments here, so there is no window to watch.
    const Result watch = Duorun("--watch");
    EXPECT_EQ(watch.exitCode, 2) << watch.out;
    EXPECT_NE(watch.out.find("--watch goes only with a window"), std::string::npos) << watch.out;
}

}  // namespace
