// A run that cannot go on ends the program with one line naming the cause and exit code 1:
// an endless run whose content could never play on (checked before a frame of play), and a
// level scene that fails to load in the middle of a run (seen the frame it fails), and the
// preloader's scene that fails to load at the start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A copy of the shipped data (links to its files) in which the file `file` has `from` replaced
// by `to` / empty when the file holds no `from`.
fs::path DataWith(const fs::path& dir, const fs::path& file, const std::string& from,
                  const std::string& to) {
    const fs::path data = dir / "data";
    fs::remove_all(data);
    // every folder on the way to the file is made; whatever lies beside them is linked
    fs::path source = DUORUN_DATA_DIR, target = data;
    fs::create_directories(target);
    for (const fs::path& part : file) {
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != part)
                fs::create_symlink(entry.path(), target / entry.path().filename());
        source /= part;
        target /= part;
        if (fs::is_directory(source)) fs::create_directories(target);
    }
    std::string text;
    {
        std::ifstream in(source);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find(from);
    if (at == std::string::npos) return {};
    text.replace(at, from.size(), to);
    std::ofstream(target) << text;
    return data;
}

struct Result {
    int exitCode = -1;
    std::string err;
    std::string out;
};

Result RunDuorunOn(const fs::path& data, const fs::path& dir, const std::string& args) {
    const char* binary = std::getenv("DUORUN_BINARY");
    const std::string command = "DUORUN_DATA=" + data.string() + " " + binary +
                                " --headless --prefs " + (dir / "prefs.json").string() + " " +
                                args + " 2>" + (dir / "err.txt").string();
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        r.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "err.txt");
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

TEST(StoppedRun, IsOneLineNamingTheCauseAndExitCodeOne) {
    ASSERT_NE(std::getenv("DUORUN_BINARY"), nullptr) << "DUORUN_BINARY is not set";
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-stopped-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    struct Case {
        fs::path file;
        std::string from, to, args, said;
        // whether the story of a level was told before it stopped
        bool played;
    };
    const std::string pieces = "pieces/pieces.json";
    const Case cases[] = {
        {pieces, R"("_distance":100)", R"("_distance":1e30)", "--mode endless",
         "duorun: level 1 can never be played on: the look-ahead "
         "EndlessGenerationManagerModifier._distance on PieceGeneration is 1e+30, beyond 0 to "
         "10000",
         false},
        {pieces,
         R"({"template":"PieceSlalom"},{"template":"PieceGates"},{"template":"PieceLanes"},)"
         R"({"template":"PieceJump"},{"template":"PieceRise"},{"template":"PieceCoins"})",
         "", "--mode endless",
         "duorun: level 1 can never be played on: the piece list of DefaultProvider on "
         "PieceGeneration is empty, so the endless run has no piece to lay",
         false},
        {pieces,
         R"(,{"type":"EndlessTrack","fields":{"_pieces":{"ref":"generation","component":)"
         R"("GenerationManager"},"_carried":[{"ref":"camera","component":"Transform"}],)"
         R"("_ahead":200,"_shiftDistance":1024}})",
         "", "--mode endless",
         "duorun: level 1 can never be played on: the runner's track has no EndlessTrack, so it "
         "ends after 400 units",
         false},
        {"scenes/scene_levels/scene_level_02.json", "{", "{{", "--mode scenes --levels 3",
         "error: cannot load the scene \"scene_level_02\": ", true},
        // the scene the program starts at, without which nothing loads the game
        {"scenes/preloader.json", "{", "{{", "",
         "error: cannot load the scene \"Preloader\": ", false},
    };
    for (const Case& c : cases) {
        const fs::path data = DataWith(dir, c.file, c.from, c.to);
        ASSERT_FALSE(data.empty()) << c.file << " no longer holds " << c.from;
        fs::remove(dir / "prefs.json");
        const Result r = RunDuorunOn(data, dir, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.said << "\n" << r.err;
        EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out.find("level started") != std::string::npos, c.played) << r.out;
        // the run stops at once, not at the frame cap
        EXPECT_EQ(r.out.find("level 3 prepared"), std::string::npos) << r.out;
    }
    fs::remove_all(dir);
}

}  // namespace
