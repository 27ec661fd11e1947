// The engine layer's rooms: a room includes only itself and the rooms below it, the engine layer
// never includes game logic, and only the front end knows windows and GL. Read from the sources.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duorun {
namespace {

namespace fs = std::filesystem;

// Lowest first: a room may include the rooms before it.
constexpr std::array<const char*, 8> kRooms = {"core",    "text", "content", "ports",
                                               "physics", "ui",   "tween",   "render"};

// Gives the room's index in kRooms, so "core" is 0 and "render" is 7. A name outside the list
// gives -1, which the folder test below treats as a fault.
int RoomRank(const std::string& room) {
    for (std::size_t i = 0; i < kRooms.size(); ++i)
        if (room == kRooms[i]) return static_cast<int>(i);
    return -1;
}

// `file` is relative to the scanned root and `line` counts from 1, so a fault can be printed as a
// place to open.
struct Include {
    std::string file;
    int line = 0;
    std::string target;
    bool quoted = false;
};

// The target of an `#include` line, with whether it was quoted / nothing for other lines.
std::optional<std::pair<std::string, bool>> IncludeTarget(std::string_view line) {
    // Captures the view by reference, so each call eats the blanks from `line` itself and the
    // checks below look at its front.
    auto skipSpaces = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    skipSpaces();
    if (line.empty() || line.front() != '#') return std::nullopt;
    line.remove_prefix(1);
    skipSpaces();
    // substr stops at the end of the view, so a short directive such as `#if` compares unequal
    // instead of throwing.
    if (line.substr(0, 7) != "include") return std::nullopt;
    line.remove_prefix(7);
    skipSpaces();
    // A target given by a macro, or `#include_next`, has neither delimiter here and is passed
    // over.
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const bool quoted = line.front() == '"';
    line.remove_prefix(1);
    const std::size_t end = line.find(quoted ? '"' : '>');
    if (end == std::string_view::npos) return std::nullopt;
    // Copied into a string because the view points into the caller's line buffer, which the next
    // getline overwrites.
    return std::make_pair(std::string(line.substr(0, end)), quoted);
}

// Reads the text without preprocessing it, so an include inside an inactive `#if` branch is found
// as well.
std::vector<Include> IncludesUnder(const fs::path& root) {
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
            // generic_string writes forward slashes on every platform, and FirstSegment splits on
            // those.
            if (auto target = IncludeTarget(text))
                found.push_back({fs::relative(entry.path(), root).generic_string(), line,
                                 target->first, target->second});
        }
    }
    return found;
}

// Without a slash find gives npos and the whole string comes back: "host/core/world.h" gives
// "host", "main.cpp" gives "main.cpp".
std::string FirstSegment(const std::string& path) {
    return path.substr(0, path.find('/'));
}

const fs::path kSources = fs::path(DUORUN_SOURCE_DIR) / "src";

TEST(Rooms, EveryEngineFileLivesInAKnownRoom) {
    for (const auto& entry : fs::directory_iterator(kSources / "host")) {
        const std::string name = entry.path().filename().string();
        // A loose file directly in src/host fails too, since it is not a directory.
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
        // Checked before the folder filter, so it holds for files outside the engine layer as
        // well. An engine file including from app is listed twice, here and below.
        if (target == "app") faults.push_back(where + " (nothing in src/ depends on the program)");
        if (folder != "host") continue;
        // Engine includes must spell the path from src/: a bare "world.h" has itself as first
        // segment and counts as a fault.
        if (target != "host") {
            faults.push_back(where + " (the engine layer never includes game logic)");
            continue;
        }
        // Drops the five characters of "host/", which both paths are known to start with by now:
        // "host/ui/rect_transform.h" leaves "ui".
        const std::string room = FirstSegment(inc.file.substr(5));
        const std::string targetRoom = FirstSegment(inc.target.substr(5));
        // A file in ui (4) including from render (7) is a fault; the same room or a lower one
        // passes.
        if (RoomRank(targetRoom) > RoomRank(room))
            faults.push_back(where + " (" + room + " sits below " + targetRoom + ")");
    }
    // The faults are gathered first so that one failing run prints them together. The lambda runs
    // only when the expectation fails.
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        return all;
    }();
}

TEST(Rooms, OnlyTheFrontEndKnowsWindowsAndGl) {
    auto isPlatform = [](const std::string& target) {
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        for (const char* prefix : {"SDL", "epoxy/", "GL/", "GLES", "emscripten"})
            if (target.rfind(prefix, 0) == 0) return true;
        return false;
    };
    // Both quoted and angle-bracket includes count here, unlike in the test above.
    for (const Include& inc : IncludesUnder(kSources)) {
        if (FirstSegment(inc.file) == "front") continue;
        EXPECT_FALSE(isPlatform(inc.target))
            << "src/" << inc.file << ":" << inc.line << " includes " << inc.target;
    }
}

}  // namespace
}  // namespace duorun
