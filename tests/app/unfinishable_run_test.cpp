// A level that can never be finished ends the program with its cause and exit code 1, before a
// single frame of play, instead of a wait for the frame cap.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A copy of the shipped data whose game scene has `from` replaced by `to` / empty when the
// scene holds no `from`.
fs::path DataWith(const fs::path& dir, const std::string& from, const std::string& to) {
    // Everything is linked to the shipped data except game.json, which is a real copy because it
    // is rewritten below. Writing through a link would change the shipped scene itself.
    const fs::path data = dir / "data";
    fs::remove_all(data);
    fs::create_directories(data / "scenes");
    for (const auto& entry : fs::directory_iterator(DUORUN_DATA_DIR))
        if (entry.path().filename() != "scenes")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(DUORUN_DATA_DIR) / "scenes"))
        if (entry.path().filename() != "game.json")
            fs::create_symlink(entry.path(), data / "scenes" / entry.path().filename());
    fs::copy_file(fs::path(DUORUN_DATA_DIR) / "scenes" / "game.json",
                  data / "scenes" / "game.json");
    std::string text;
    {
        std::ifstream in(data / "scenes" / "game.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find(from);
    // The empty path tells the caller that the scene's text has changed and the case no longer
    // tests anything. When found, only the first occurrence is replaced.
    if (at == std::string::npos) return {};
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the new text is on disk before
    // the path is returned.
    std::ofstream(data / "scenes" / "game.json") << text;
    return data;
}

TEST(UnfinishableRun, IsAnErrorNamingTheCause) {
    const char* binary = std::getenv("DUORUN_BINARY");
    ASSERT_NE(binary, nullptr) << "DUORUN_BINARY is not set";
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-unfinishable-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    struct Case {
        std::string from, to, cause;
    };
    // The closing brace is left out on purpose: each case appends its "fields" after the name, and
    // the brace already in the scene still closes the entry.
    const std::string settings = R"({"type": "GameSettings", "name": "GameSettings")";
    // The limit is inclusive: a delay of 180 s already counts as outlasting a level of 180 s. The
    // last case swaps the component that makes the level for another type, so the scene still
    // loads but no level appears.
    const Case cases[] = {
        {settings, settings + R"(, "fields": {"SplineSpeed": 0})",
         "the runner's speed GameSettings.SplineSpeed is 0, so it never reaches the finish"},
        {settings, settings + R"(, "fields": {"SplineSpeed": -3})", "SplineSpeed is -3"},
        {settings, settings + R"(, "fields": {"WinLevelDelay": 1e30})",
         "the delay GameSettings.WinLevelDelay of 1e+30 s outlasts a whole level (180 s)"},
        {settings, settings + R"(, "fields": {"LoseLevelDelay": 180})",
         "GameSettings.LoseLevelDelay of 180 s"},
        {R"({"type": "LevelController"})", R"({"type": "DefaultCollector"})", "no level was made"},
    };
    for (const Case& c : cases) {
        const fs::path data = DataWith(dir, c.from, c.to);
        ASSERT_FALSE(data.empty()) << "the game scene no longer holds " << c.from;
        // The assignment in front of the command sets the data directory for this one run. Both
        // output streams are merged, so the checks below see the message whichever stream it is
        // written to.
        const std::string command = "DUORUN_DATA=" + data.string() + " " + binary +
                                    " --headless --prefs " + (dir / "prefs.json").string() +
                                    " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        // A run ended by a signal gives -1 here, so a crash is not mistaken for exit code 1.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.cause << "\n" << out;
        // rfind with position 0 matches at the very start or not at all, so the error has to be
        // the first thing printed.
        EXPECT_EQ(out.rfind("duorun: level 1 can never be finished: ", 0), 0u) << out;
        EXPECT_NE(out.find(c.cause), std::string::npos) << out;
        EXPECT_EQ(out.find("level started"), std::string::npos) << "nothing was played\n" << out;
    }
    fs::remove_all(dir);
}

}  // namespace
