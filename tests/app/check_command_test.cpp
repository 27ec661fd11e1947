// `duorun check` as a designer runs it: a row per template, one line per failing level, and
// the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenarios/blocked_level.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// The environment text is put before the binary, so "DUORUN_DATA=/x" gives "DUORUN_DATA=/x
// <binary> check ...".
duorun::testing::CommandResult RunCheck(const std::string& args,
                                        const std::string& environment = "") {
    const std::string binary = duorun::testing::DuorunBinary();
    // No test here expects -1, so an unset path fails the exit code check, with this text as its
    // message.
    if (binary.empty()) return {-1, "DUORUN_BINARY is not set"};
    return duorun::testing::RunCommand(environment + " " + binary + " check " + args);
}

TEST(CheckCommand, AShippedTemplatePassesWithItsRowAndExitCodeZero) {
    const auto result = RunCheck("--template Level01 --template Bonus01");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("Level01"), std::string::npos) << result.out;
    // Matches the row with its column spacing, so a change of padding fails here too.
    EXPECT_NE(result.out.find("Bonus01    special level 5    ok"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("check: 2 templates, 0 failing"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
}

TEST(CheckCommand, ABlockedLevelFailsInOneLineWithExitCodeOne) {
    const fs::path data = duorun::testing::CopyWithBlockedLevel("check-cli");
    const auto result =
        RunCheck("--template Level03 --template Level01", "DUORUN_DATA=" + data.string());
    // Removed straight after the run, before the checks; they need only the captured output.
    fs::remove_all(data);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    // The match stops inside the bracket, leaving the rest of the reason free to vary.
    EXPECT_NE(result.out.find("FAIL Level03 (levels 3, 24, 38, 46): the good bot loses at 10 "
                              "fps after 0.2 s on the ready screen (a "),
              std::string::npos)
        << result.out;
    // Level01 runs on the same copied data and must still pass, which gives 2 templates and 1
    // failing.
    EXPECT_EQ(result.out.find("FAIL Level01"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("check: 2 templates, 1 failing"), std::string::npos) << result.out;
}

// The two refusals differ in exit code: options that conflict give 2, while an unknown template is
// reported as a FAIL line and gives 1, like a failing level.
TEST(CheckCommand, OptionsThatDoNotGoTogetherOrAnUnknownTemplateAreRefused) {
    const auto both = RunCheck("--template Level01 --chart /nonexistent/chart.svg");
    EXPECT_EQ(both.exitCode, 2) << both.out;
    EXPECT_NE(both.out.find("cannot go with --template"), std::string::npos) << both.out;
    const auto unknown = RunCheck("--template Level99");
    EXPECT_EQ(unknown.exitCode, 1) << unknown.out;
    EXPECT_NE(unknown.out.find("FAIL Level99: no level template of that name"), std::string::npos)
        << unknown.out;
}

}  // namespace
