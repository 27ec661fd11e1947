/*
 * Starts the built duorun program as a child process and checks its exit code, its text and the
 * files it leaves behind. The fixture gives each test an empty directory with a preferences path
 * in it, and the tests build an argument string around that path. Runs in one test that share the
 * path share its progress, so their order matters: a won level moves the next run's start. Text is
 * searched in the combined output of both streams, and the level reached is read from the last
 * line that reports it.
 */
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

#include <nlohmann/json.hpp>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

using Result = duorun::testing::CommandResult;

// Runs the duorun program headless with `args`, so that no window opens where there is a
// display; standard error is folded into the output. `environment` goes before the command.
Result RunDuorun(const std::string& args, const std::string& environment = "") {
    // The pieces form one shell command line, so `environment` may hold assignments and also a
    // wrapper such as `timeout 60`, which then starts the binary. Values that are empty or hold
    // odd bytes need quotes in `args`.
    const std::string binary = duorun::testing::DuorunBinary();
    // Exit code -1 matches no code the tests accept as success, so their exit code check fails and
    // prints this text as the output.
    if (binary.empty()) return {-1, "DUORUN_BINARY is not set"};
    return duorun::testing::RunCommand(environment + " " + binary + " --headless " + args);
}

// The last match is taken, so earlier mentions in the story of the run do not count. The label is
// 14 characters long, and atoi reads from there up to the first character that is no digit:
// "stored level: 2" gives 2. A missing label gives -1, which no expected level equals.
int StoredLevel(const std::string& out) {
    const auto at = out.rfind("stored level: ");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 14);
}

class DuorunCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name does
        // the same for tests within one program.
        dir = fs::temp_directory_path() /
              ("duorun-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so files of an earlier run that was cut short may still lie
        // here. Removing a path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the path is made here, not the file, so a run starts without stored progress unless
        // the test writes the file first.
        prefs = (dir / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string prefs;
};

TEST_F(DuorunCli, ASecondRunContinuesFromTheStoredLevel) {
    const Result first = RunDuorun("--prefs " + prefs + " --levels 1 --seed 5");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const int afterFirst = StoredLevel(first.out);
    // The value feeds the checks of the second run, so the test stops here when the label was
    // missing (-1) or no number followed it (0).
    ASSERT_GT(afterFirst, 0) << first.out;
    EXPECT_NE(first.out.find("level started"), std::string::npos);
    EXPECT_NE(first.out.find("finish block X10 hit"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("level won"), std::string::npos);
    EXPECT_NE(first.out.find("level completed"), std::string::npos);
    EXPECT_EQ(afterFirst, 2) << "the won level advanced";

    const Result second = RunDuorun("--prefs " + prefs + " --levels 1 --seed 5");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    // Nothing but the preferences file links the two runs: the level the first one stored, 2, must
    // be the one the second one starts at, and winning it stores 3.
    EXPECT_NE(second.out.find("starting at level " + std::to_string(afterFirst)), std::string::npos)
        << second.out;
    EXPECT_EQ(StoredLevel(second.out), afterFirst + 1);
}

TEST_F(DuorunCli, PoorBotLosesAndKeepsTheLevel) {
    const Result r = RunDuorun("--prefs " + prefs + " --bot poor");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("level lost"), std::string::npos) << r.out;
    // The run began without a preferences file, so 1 is the starting level: a loss neither
    // advances it nor takes it away.
    EXPECT_EQ(StoredLevel(r.out), 1);
}

TEST_F(DuorunCli, LateBotPlaysTheTrackPastTheFirstObstacle) {
    const Result r = RunDuorun("--prefs " + prefs + " --bot late");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("passed a"), std::string::npos) << r.out;
    // Either ending is accepted. What counts is that the level reached an ending after an obstacle
    // was passed.
    EXPECT_TRUE(r.out.find("level lost") != std::string::npos ||
                r.out.find("level won") != std::string::npos)
        << r.out;
}

TEST_F(DuorunCli, SameSeedGivesTheSameRun) {
    // The second run gets its own preferences file. On a shared one it would start from the
    // progress of the first and play something else.
    const std::string other = (dir / "other.json").string();
    const Result a = RunDuorun("--prefs " + prefs + " --seed 9 --frames-per-second 30");
    const Result b = RunDuorun("--prefs " + other + " --seed 9 --frames-per-second 30");
    ASSERT_EQ(a.exitCode, 0);
    // The comparison begins at the first line break, so the opening line may differ between the
    // two runs while everything after it must be equal.
    EXPECT_EQ(a.out.substr(a.out.find('\n')), b.out.substr(b.out.find('\n')));
}

TEST_F(DuorunCli, BadInputGivesOneLineAndANonZeroExitAndKeepsTheStore) {
    { std::ofstream(prefs) << "{\n  \"Level\": 4\n}\n"; }
    const fs::path fifo = dir / "pipe.json";
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a program that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The cases mix bad option values with unusable preferences paths: one below a regular file as
    // if that were a folder, an empty one, a device, a FIFO and a directory. The first case names
    // the good file, so a refused option must leave it as it was.
    const std::string cases[] = {"--levels nine --prefs " + prefs,
                                 "--bogus",
                                 "--levels 0",
                                 "--bot clever",
                                 "--frames-per-second 0",
                                 "--prefs " + (dir / "prefs.json" / "inside.json").string(),
                                 "--prefs ''",
                                 "--prefs /dev/null",
                                 "--prefs " + fifo.string(),
                                 "--prefs " + dir.string()};
    for (const std::string& args : cases) {
        const Result r = RunDuorun(args);
        EXPECT_NE(r.exitCode, 0) << args;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(r.out.rfind("duorun: ", 0), 0u) << r.out;
    }
    // The file is compared byte for byte, so even rewriting the same level with other spacing
    // would fail.
    std::ifstream in(prefs);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\n  \"Level\": 4\n}\n");
    // Writing a new file and renaming it over the path would turn the FIFO into a regular file.
    // The types show that neither special file was replaced.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

// With --json standard output holds the JSON document alone: the options that print other lines
// there are refused with it, and a path that is not UTF-8 still gives JSON (its odd bytes as
// U+FFFD) rather than an abort after the run.
TEST_F(DuorunCli, JsonIsAloneOnStandardOutputWhateverElseIsAsked) {
    for (const char* other : {"--show-ui", "--show-skins"}) {
        const Result r = RunDuorun("--prefs " + prefs + " --levels 1 --json " + other);
        EXPECT_EQ(r.exitCode, 2) << other << "\n" << r.out;
        EXPECT_EQ(r.out, std::string("duorun: --json cannot go with ") + other +
                             ": it prints lines that are not JSON on standard output\n");
    }
    // The refusal has to come before any play, since a won level would have created this file.
    EXPECT_FALSE(fs::exists(prefs));

    // The byte 0xE9 alone at the end of a name is not valid UTF-8, while Linux file names may hold
    // it.
    const fs::path odd = dir / "caf\xe9";
    fs::create_directories(odd);
    const Result r = RunDuorun("--prefs '" + (odd / "prefs.json").string() + "' --levels 1 --json");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // With the last argument false the parser returns a discarded value instead of throwing. The
    // output includes standard error, so a stray line there would break the parse too.
    const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out;
    // EF BF BD is U+FFFD in UTF-8: the single odd byte becomes these three in the document, while
    // the file on disk keeps its real name.
    EXPECT_EQ(doc["analytics"], (dir / "caf\xef\xbf\xbd" / "analytics.jsonl").string());
    EXPECT_EQ(doc["levels"].size(), 1u);
}

// A fixed-name file that is not a regular file (a FIFO nobody writes to, a link to /dev/zero)
// is refused at once in one line, never waited on or read without end; an analytics file that
// is a FIFO leaves the reports in memory, and the run plays on.
TEST_F(DuorunCli, FilesThatAreNotRegularAreRefusedWithoutWaiting) {
    // The test replaces a data file, so it works on a copy and points the program there through
    // DUORUN_DATA.
    const fs::path data = dir / "data";
    fs::copy(DUORUN_SOURCE_DIR "/data", data, fs::copy_options::recursive);
    const std::string env = "DUORUN_DATA=" + data.string();
    for (const char* kind : {"fifo", "zero"}) {
        // This removes the name itself: the shipped copy in the first round, the FIFO in the
        // second. A link would go without its target being touched.
        fs::remove(data / "materials.json");
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo((data / "materials.json").c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/zero", data / "materials.json");
        // `timeout` bounds the wait: a run that hangs is stopped after 60 seconds and gives exit
        // code 124, which fails the check for 1.
        const Result r = RunDuorun("--prefs " + prefs + " --levels 1", env + " timeout 60");
        EXPECT_EQ(r.exitCode, 1) << kind << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find((data / "materials.json").string() +
                             ": cannot read the file: it is not a regular file"),
                  std::string::npos)
            << r.out;
    }
    // The link to /dev/zero has to go first, because copying onto an existing name is an error.
    // With the real file back, the run below can get as far as playing.
    fs::remove(data / "materials.json");
    fs::copy(DUORUN_SOURCE_DIR "/data/materials.json", data / "materials.json");

    // The analytics file lies beside the preferences file, so a FIFO under this name is what the
    // program finds there.
    ASSERT_EQ(::mkfifo((dir / "analytics.jsonl").c_str(), 0644), 0);
    const Result r = RunDuorun("--prefs " + prefs + " --levels 1", env + " timeout 60");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("it is not a regular file); reports are kept in memory only"),
              std::string::npos)
        << r.out;
    // Level 2 after one won level also shows that the two refused runs above stored no progress.
    EXPECT_EQ(StoredLevel(r.out), 2) << r.out;
}

}  // namespace

TEST_F(DuorunCli, ShowSkinsPrintsEveryChangeOfTheTheme) {
    {
        std::ofstream out(prefs);
        out << R"({"Level": 3})";
    }
    // One level is enough to see two themes: the one for level 3, which is played, and the one for
    // level 4, which the win leads to.
    const Result run = RunDuorun("--prefs " + prefs + " --levels 1 --show-skins");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto third = run.out.find("skin: Meadow for level 3 (1 of 4)");
    const auto fourth = run.out.find("skin: Sunset for level 4 (2 of 4)");
    EXPECT_NE(third, std::string::npos) << run.out;
    EXPECT_NE(fourth, std::string::npos) << run.out;
    EXPECT_LT(third, fourth);
    EXPECT_EQ(RunDuorun("--prefs " + prefs + " --levels 1").out.find("skin:"), std::string::npos)
        << "only when asked";
}

// Each value names the option it was wrong for, in one line, and nothing is played or stored.
TEST_F(DuorunCli, OddValuesNameTheOptionAndStoreNothing) {
    struct Case {
        std::string args;
        // The start of the expected message, without the leading "duorun: ". The rest of the line
        // is left open.
        std::string said;
    };
    // Numbers are tried just outside their range and in forms that are not plain decimals.
    // -2147483649 is one below the smallest 32-bit integer, and 99999999999999999999 does not fit
    // in 64 bits, yet must be reported as out of range and not as no number.
    const Case cases[] = {
        {"--seed ''", "--seed: '' is not a whole number"},
        {"--seed 9223372036854775807", "--seed: 9223372036854775807 is not from"},
        {"--seed -2147483649", "--seed: -2147483649 is not from"},
        {"--levels ''", "--levels: '' is not a whole number"},
        {"--levels 0x10", "--levels: '0x10' is not a whole number"},
        {"--levels 99999999999999999999", "--levels: 99999999999999999999 is not from 1"},
        {"--frames-per-second 7", "--frames-per-second: 7 is not from 10 to 1000"},
        {"--frames-per-second 60.5", "--frames-per-second: '60.5' is not a whole number"},
        {"--frames 1e3", "--frames: '1e3' is not a whole number"},
        {"--screenshot ''", "--screenshot: the value is empty"},
        {"--font ''", "--font: the value is empty"},
        {"--size ''", "--size: the value is empty"},
        {"--frames 5", "--frames goes only with --screenshot; this run is headless"},
        {"--show pause", "--show goes only with --screenshot; this run is headless"},
        {"--show menu", "--show: menu not in {pause,settings}"},
        {"--size 300x400", "--size goes only with --window or --screenshot; this run is headless"},
        {"--font " + prefs, "--font goes only with --window or --screenshot"},
    };
    for (const Case& c : cases) {
        const Result r = RunDuorun("--prefs " + prefs + " " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.out.rfind("duorun: " + c.said, 0), 0u) << c.args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << "\n" << r.out;
    }
    // The same path went into each case above, so one run that got as far as storing would show
    // here.
    EXPECT_FALSE(fs::exists(prefs));

    // The smallest 32-bit value is still accepted, which fixes the lower limit exactly between
    // this seed and the refused one above.
    const Result lowest = RunDuorun("--prefs " + prefs + " --seed -2147483648 --levels 1");
    EXPECT_EQ(lowest.exitCode, 0) << lowest.out;
    EXPECT_EQ(StoredLevel(lowest.out), 2) << lowest.out;
}

// An endless run plays its time and ends well, with or without --json; its one row, never
// finished, still holds the score and the time played.
TEST_F(DuorunCli, AnEndlessRunEndsWellWithItsScoreAndTime) {
    const Result told = RunDuorun("--prefs " + prefs + " --mode endless --levels 1");
    EXPECT_EQ(told.exitCode, 0) << told.out;
    EXPECT_NE(told.out.find("endless run: "), std::string::npos) << told.out;

    const Result json = RunDuorun("--prefs " + prefs + " --mode endless --levels 1 --json");
    ASSERT_EQ(json.exitCode, 0) << json.out;
    const nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.out;
    const nlohmann::json& row = doc["levels"][0];
    EXPECT_EQ(row["result"], "played") << "an endless run that played its time is not unfinished";
    EXPECT_GT(row["score"].get<int>(), 0) << json.out;
    // Only lower bounds are checked, so tuning the content may change the exact score and time
    // without breaking the test.
    EXPECT_GT(row["seconds"].get<double>(), 50.0) << json.out;
}
