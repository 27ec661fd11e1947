// The engine layer's rooms: a room includes only itself and the rooms below it, the engine layer
// never includes game logic, and only the front end knows windows and GL. Read from the sources.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace duorun {
namespace {

namespace fs = std::filesystem;

// Lowest first: a room may include the rooms before it.
constexpr std::array<const char*, 8> kRooms = {"core",    "text", "content", "ports",
                                               "physics", "ui",   "tween",   "render"};

int RoomRank(const std::string& room) {
    for (std::size_t i = 0; i < kRooms.size(); ++i)
        if (room == kRooms[i]) return static_cast<int>(i);
    return -1;
}

struct Include {
    std::string file;
    int line = 0;
    std::string target;
    bool quoted = false;
};

std::vector<Include> IncludesUnder(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            std::smatch m;
            if (std::regex_search(text, m, include))
                found.push_back({fs::relative(entry.path(), root).generic_string(), line,
                                 m[2].str(), m[1].str() == "\""});
        }
    }
    return found;
}

std::string FirstSegment(const std::string& path) {
    return path.substr(0, path.find('/'));
}

const fs::path kSources = fs::path(DUORUN_SOURCE_DIR) / "src";

TEST(Rooms, EveryEngineFileLivesInAKnownRoom) {
    for (const auto& entry : fs::directory_iterator(kSources / "host")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(entry.is_directory() && RoomRank(name) >= 0)
            << "src/host/" << name << " is not one of the engine layer's rooms";
    }
}

TEST(Rooms, NoIncludeRunsBackUp) {
    std::vector<std::string> faults;
    for (const Include& inc : IncludesUnder(kSources)) {
        if (!inc.quoted) continue;
        const std::string where =
            "src/" + inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target;
        const std::string folder = FirstSegment(inc.file);
        const std::string target = FirstSegment(inc.target);
        if (target == "app") faults.push_back(where + " (nothing in src/ depends on the program)");
        if (folder != "host") continue;
        if (target != "host") {
            faults.push_back(where + " (the engine layer never includes game logic)");
            continue;
        }
        const std::string room = FirstSegment(inc.file.substr(5));
        const std::string targetRoom = FirstSegment(inc.target.substr(5));
        if (RoomRank(targetRoom) > RoomRank(room))
            faults.push_back(where + " (" + room + " sits below " + targetRoom + ")");
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        return all;
    }();
}

TEST(Rooms, OnlyTheFrontEndKnowsWindowsAndGl) {
    static const std::regex platform(R"(^(SDL|SDL2/|epoxy/|GL/|GLES|emscripten))");
    for (const Include& inc : IncludesUnder(kSources)) {
        if (FirstSegment(inc.file) == "front") continue;
        EXPECT_FALSE(std::regex_search(inc.target, platform))
            << "src/" << inc.file << ":" << inc.line << " includes " << inc.target;
    }
}

}  // namespace
}  // namespace duorun
