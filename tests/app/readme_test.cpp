// The README as a stranger reads it: its options table names every option the program's
// --help lists and no other, and its example commands name the program where the build
// leaves it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_command.h"

namespace {

std::string Readme() {
    std::ifstream in(std::string(DUORUN_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The long options at the start of the lines of `text` that `line` matches.
std::set<std::string> OptionsOn(const std::string& text, const std::regex& line) {
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[1]);
    return options;
}

TEST(Readme, TheOptionsTableNamesEveryOptionOfTheHelpAndNoOther) {
    const std::string binary = duorun::testing::DuorunBinary();
    ASSERT_FALSE(binary.empty()) << "DUORUN_BINARY is not set";
    const duorun::testing::CommandResult help = duorun::testing::RunCommand(binary + " --help");
    ASSERT_EQ(help.exitCode, 0) << help.out;
    // "  --levels INT..." or "  -h,--help ..." in the help; "| `--levels N` | ..." in the table
    std::set<std::string> listed =
        OptionsOn(help.out, std::regex(R"((?:^|\n) +(?:-\w,)?(--[a-z-]+))"));
    listed.erase("--help");
    const std::set<std::string> table =
        OptionsOn(Readme(), std::regex(R"((?:^|\n)\| `(--[a-z-]+))"));
    EXPECT_GT(listed.size(), 10u) << help.out;
    EXPECT_EQ(table, listed);
}

TEST(Readme, TheHelpNamesEachOptionsValueOnce) {
    const std::string binary = duorun::testing::DuorunBinary();
    ASSERT_FALSE(binary.empty()) << "DUORUN_BINARY is not set";
    const duorun::testing::CommandResult help = duorun::testing::RunCommand(binary + " --help");
    ASSERT_EQ(help.exitCode, 0) << help.out;
    EXPECT_EQ(help.out.find("TEXT:TEXT"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--screenshot TEXT "), std::string::npos) << help.out;
}

TEST(Readme, ExampleCommandsNameTheProgramWhereTheBuildLeavesIt) {
    // Nothing puts duorun on the PATH: a command must name build/release/duorun, as make run
    // and make build-release leave it.
    const std::string readme = Readme();
    const std::regex command(R"((?:^|\n)(?:xvfb-run -a )?([^\s`|]*duorun) --)");
    int commands = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), command);
         it != std::sregex_iterator(); ++it, ++commands)
        EXPECT_EQ((*it)[1].str(), "build/release/duorun") << (*it)[0].str();
    EXPECT_GT(commands, 3);
}

}  // namespace
