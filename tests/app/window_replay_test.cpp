// A run recorded in the window, under a virtual X server, plays back headless to the story the
// window told live. Skipped, saying why, without xvfb-run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Story(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(WindowReplay, ARunRecordedInTheWindowPlaysBackHeadlessToTheSameStory) {
    const std::string binary = duorun::testing::DuorunBinary();
    ASSERT_FALSE(binary.empty());
    if (duorun::testing::RunCommand("command -v xvfb-run").exitCode != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/bootstrap installs it)";
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-window-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string replay = (dir / "window.replay").string();
    const std::string live = (dir / "live.txt").string();
    // The window plays a few seconds with the bot's finger on its input, and is closed as a
    // person closes it (SDL turns the termination signal into the window's quit).
    const std::string window = binary + " --window --bot good --size 180x320 --prefs " +
                               (dir / "prefs.json").string() + " --record " + replay + " > " +
                               live + " 2>&1 & pid=$!; sleep 5; kill -TERM $pid; wait $pid";
    const auto run = duorun::testing::RunCommand(
        "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 640x480x24' sh -c '" + window + "'");
    std::ifstream in(live);
    const std::string told((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(run.exitCode, 0) << run.out << told;
    ASSERT_NE(told.find("duorun: recorded "), std::string::npos) << told;
    const auto played = duorun::testing::RunCommand(binary + " --headless --replay " + replay);
    EXPECT_EQ(played.exitCode, 0) << played.out;
    const auto story = Story(told);
    EXPECT_GE(story.size(), 4u) << told;
    EXPECT_NE(told.find("level started"), std::string::npos) << told;
    EXPECT_EQ(Story(played.out), story) << played.out;
    fs::remove_all(dir);
}

}  // namespace
