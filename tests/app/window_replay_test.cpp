// A run recorded in the window, under a virtual X server, plays back headless to the story the
// window told live: with the bot's finger on the window's input, and with a person's mouse
// drags coming through the X server (xdotool) and SDL's events. Skipped, saying why, without
// xvfb-run or xdotool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>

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

// Runs `script` (a shell script that may use $DUORUN for the program and $DIR for a folder of
// its own) under a virtual X server; the story the window told and the story its replay tells
// headless.
struct Stories {
    std::string failure;
    std::string live;
    std::vector<std::string> told;
    std::vector<std::string> replayed;
};

Stories RecordInTheWindow(const std::string& script) {
    Stories stories;
    const std::string binary = duorun::testing::DuorunBinary();
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-window-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "drive.sh") << script;
    const auto run = duorun::testing::RunCommand(
        "cd " + dir.string() + " && DUORUN=" + binary + " DIR=" + dir.string() +
        " LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -n 220 -s '-screen 0 640x480x24' sh drive.sh");
    std::ifstream in(dir / "live.txt");
    stories.live.assign(std::istreambuf_iterator<char>(in), {});
    if (run.exitCode != 0 || stories.live.find("duorun: recorded ") == std::string::npos) {
        stories.failure = run.out + stories.live;
    } else {
        const auto played = duorun::testing::RunCommand(binary + " --headless --replay " +
                                                        (dir / "window.replay").string());
        if (played.exitCode != 0) stories.failure = played.out;
        stories.told = Story(stories.live);
        stories.replayed = Story(played.out);
    }
    fs::remove_all(dir);
    return stories;
}

TEST(WindowReplay, APersonsDragsThroughTheXServerPlayBackHeadlessToTheSameStory) {
    ASSERT_FALSE(duorun::testing::DuorunBinary().empty());
    if (duorun::testing::RunCommand("command -v xvfb-run && command -v xdotool").exitCode != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/bootstrap installs them)";
    // The first drag starts the level and turns the body one way, the second the other way.
    const Stories stories = RecordInTheWindow(R"(
"$DUORUN" --window --size 180x320 --prefs "$DIR/prefs.json" --record "$DIR/window.replay" \
    > "$DIR/live.txt" 2>&1 &
pid=$!
w=$(xdotool search --sync --name duorun | head -1)
sleep 1
xdotool mousemove --window "$w" 90 200 mousedown 1
for x in 95 100 105 110 115 120 125 130; do xdotool mousemove --window "$w" $x 200; sleep 0.05; done
xdotool mouseup 1
sleep 1
xdotool mousemove --window "$w" 90 200 mousedown 1
for x in 80 70 60 50 40; do xdotool mousemove --window "$w" $x 200; sleep 0.05; done
xdotool mouseup 1
sleep 1
kill -TERM $pid
wait $pid
)");
    ASSERT_TRUE(stories.failure.empty()) << stories.failure;
    EXPECT_NE(stories.live.find("level started"), std::string::npos)
        << "the drag started the level:\n"
        << stories.live;
    EXPECT_EQ(stories.replayed, stories.told);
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
    // person closes it (SDL turns the termination signal into the window's quit) once it has
    // been up that long, however long a loaded machine takes to open it.
    const std::string window = binary + " --window --bot good --size 180x320 --prefs " +
                               (dir / "prefs.json").string() + " --record " + replay + " > " +
                               live +
                               " 2>&1 & pid=$!; if command -v xdotool > /dev/null; then timeout 120"
                               " xdotool search --sync --name duorun > /dev/null; fi; sleep 5;"
                               " kill -TERM $pid; wait $pid";
    const auto run = duorun::testing::RunCommand(
        "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -n 230 -s '-screen 0 640x480x24' sh -c '" + window +
        "'");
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
