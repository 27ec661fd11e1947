#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

class FilePrefs : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("duorun-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "prefs.json";
        log.SetSink(sink);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The names in the test's folder.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string ReadFile() const {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
    fs::path path;
    Log log;
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
};

TEST_F(FilePrefs, ValuesSurviveARestart) {
    {
        FilePreferences prefs(path, log);
        prefs.SetInt("Level", 7);
        prefs.SetFloat("Volume", 0.25f);
        prefs.SetString("Skin 0", "{\"a\":1}");
    }
    FilePreferences again(path, log);
    EXPECT_EQ(again.GetInt("Level"), 7);
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(again.GetString("Skin 0"), "{\"a\":1}");
    EXPECT_FALSE(again.HasKey("BestScore"));
    EXPECT_EQ(again.GetInt("BestScore", 3), 3);
    EXPECT_EQ(again.GetInt("Skin 0", -1), -1) << "a string does not read as an integer";
}

TEST_F(FilePrefs, ChangedValuesReachTheDiskSoonWithoutAFlush) {
    FilePreferences prefs(path, log);
    prefs.SetInt("Level", 3);
    prefs.Tick(1.0);
    // The file shows the value a moment before the writer counts its write as finished.
    for (int i = 0; i < 400 && prefs.WritesFinished() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(ReadFile().find("\"Level\": 3"), std::string::npos);

    // Within the write interval a second change waits for a later tick.
    const std::uint64_t writes = prefs.WritesStarted();
    prefs.SetInt("Level", 4);
    prefs.Tick(1.0 + FilePreferences::kWriteInterval / 2);
    EXPECT_EQ(prefs.WritesStarted(), writes);
    EXPECT_NE(ReadFile().find("\"Level\": 3"), std::string::npos);
    prefs.Tick(1.0 + FilePreferences::kWriteInterval);
    EXPECT_EQ(prefs.WritesStarted(), writes + 1);
    prefs.Flush();
    EXPECT_NE(ReadFile().find("\"Level\": 4"), std::string::npos);
}

TEST_F(FilePrefs, CorruptFileIsMovedAsideAndLeavesOnlyTheCopyBehind) {
    const std::string bytes = "{ \"Level\": 5, oops-raw-bytes";
    { std::ofstream(path) << bytes; }
    {
        FilePreferences prefs(path, log);
        EXPECT_FALSE(prefs.HasKey("Level"));
        ASSERT_FALSE(prefs.KeptAside().empty());
        EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, "not valid JSON at byte"));
        EXPECT_FALSE(sink->Contains(LogLevel::Warning, "oops")) << "the reason, not the bytes";
        // Until the first write, the copy is all there is.
        EXPECT_EQ(Listing(), (std::set<std::string>{"prefs.json.corrupt-1", "prefs.json.lock"}));
        std::ifstream aside(prefs.KeptAside());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
    }
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"prefs.json", "prefs.json.corrupt-1", "prefs.json.lock"}));
    EXPECT_EQ(ReadFile(), "{}\n");
}

TEST_F(FilePrefs, OnlyTheNewestCorruptCopiesAreKept) {
    for (int i = 1; i <= FilePreferences::kKeptAside + 2; ++i) {
        { std::ofstream(path) << "broken " << i; }
        FilePreferences prefs(path, log);
        EXPECT_EQ(prefs.KeptAside(), dir / ("prefs.json.corrupt-" + std::to_string(i)));
    }
    std::set<std::string> expected{"prefs.json", "prefs.json.lock"};
    for (int i = 3; i <= FilePreferences::kKeptAside + 2; ++i)
        expected.insert("prefs.json.corrupt-" + std::to_string(i));
    EXPECT_EQ(Listing(), expected);
}

TEST_F(FilePrefs, TheTopLevelMustBeAnObject) {
    for (const char* text :
         {"[1, 2]", "5", "\"Level\"", "null", "", "{\"a\": 1e400", "{\"a\": 1e400,}",
          "{\"a\": \"\xff}", "{\"a\" 1}", "{\"a\": 1} x", "{\"a\": [1, }, \"b\": 2}"}) {
        { std::ofstream(path) << text; }
        FilePreferences prefs(path, log);
        EXPECT_FALSE(prefs.KeptAside().empty()) << text;
    }
}

// One entry that cannot be read, among good ones, whatever makes it unreadable: the parser's
// own faults (a number beyond a double, text that is not UTF-8) as well as values the store
// cannot hold. Only that entry goes, by name; the file as it was is kept aside, and the next
// write leaves a file that loads whole.
TEST_F(FilePrefs, AnUnreadableEntryIsDroppedByNameAndTheOthersLoad) {
    struct Case {
        std::string entry;
        // the reason the warning gives
        std::string why;
    };
    const Case cases[] = {
        {R"("Odd": [1])", "an array"},
        {R"("Odd": true)", "true or false"},
        {R"("Odd": null)", "null"},
        {R"("Odd": {"a": [[[]]]})", "an object"},
        {R"("Odd": 99999999999)", "an integer beyond 32 bits"},
        {R"("Odd": -3000000000)", "an integer beyond 32 bits"},
        {R"("Odd": 1e39)", "a number beyond the range of a float"},
        {R"("Odd": -1e39)", "a number beyond the range of a float"},
        {R"("Odd": 1e400)", "a number beyond the range of a double"},
        {R"("Odd": -1e400)", "a number beyond the range of a double"},
        {R"("Odd": [1e400, {"b": 2}])", "an array"},
        {"\"Odd\": \"caf\xe9\"", "text that is not UTF-8"},
        {"\"Odd\": \"\xc3\x28\"", "text that is not UTF-8"},
        {"\"Odd\": \"\xed\xa0\x80\"", "text that is not UTF-8"},
        {R"("Odd": "a\qb")", "a string with a bad escape or a control character"},
        {"\"Odd\": \"a\tb\"", "a string with a bad escape or a control character"},
        {R"("Odd": nan)", "a value that is not JSON"},
        {R"("Odd": 01)", "a value that is not JSON"},
        {"\"Odd\xff\": 1", "a key that cannot be read"},
    };
    for (const Case& c : cases) {
        sink->entries.clear();
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string bytes = "{\"Level\": 7, " + c.entry +
                                  ", \"Skin 0\": \"{}\", \"BestScore\": 120, \"Volume\": 0.5}";
        { std::ofstream(path, std::ios::binary) << bytes; }
        {
            FilePreferences prefs(path, log);
            EXPECT_EQ(prefs.GetInt("Level"), 7) << c.entry;
            EXPECT_EQ(prefs.GetInt("BestScore"), 120) << c.entry;
            EXPECT_EQ(prefs.GetString("Skin 0"), "{}") << c.entry;
            EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.5f) << c.entry;
            EXPECT_FALSE(prefs.HasKey("Odd")) << c.entry;
            EXPECT_EQ(sink->Count(LogLevel::Warning), 1) << c.entry;
            EXPECT_TRUE(sink->Contains(LogLevel::Warning, "\"Odd")) << c.entry;
            EXPECT_TRUE(sink->Contains(LogLevel::Warning, "which holds " + c.why)) << c.entry;
            // The file stays in place until the next write; its bytes are kept in a copy.
            ASSERT_EQ(prefs.KeptAside(), dir / "prefs.json.corrupt-1") << c.entry;
            EXPECT_TRUE(sink->Contains(LogLevel::Warning, "kept as " + prefs.KeptAside().string()))
                << c.entry;
            std::ifstream aside(prefs.KeptAside(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes) << c.entry;
            EXPECT_EQ(ReadFile(), bytes) << c.entry;
        }
        sink->entries.clear();
        FilePreferences again(path, log);
        EXPECT_TRUE(again.KeptAside().empty()) << c.entry;
        EXPECT_EQ(again.GetInt("Level"), 7) << c.entry;
        EXPECT_EQ(again.GetInt("BestScore"), 120) << c.entry;
        EXPECT_EQ(sink->Count(LogLevel::Warning), 0) << c.entry;
    }
}

TEST_F(FilePrefs, NumbersInAnotherFormReadAsTheTypeAskedForWhenNothingIsLost) {
    {
        std::ofstream(path) << R"({"A": 5.0, "B": "7", "C": "-2", "D": 5.5, "E": "five",
                                 "F": 3, "G": 1e10, "H": " 4"})";
    }
    FilePreferences prefs(path, log);
    EXPECT_EQ(prefs.GetInt("A", 1), 5);
    EXPECT_EQ(prefs.GetInt("B", 1), 7);
    EXPECT_EQ(prefs.GetInt("C", 1), -2);
    EXPECT_FLOAT_EQ(prefs.GetFloat("F"), 3.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("A"), 5.0f);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 0);
    for (const char* key : {"D", "E", "G", "H"}) {
        EXPECT_EQ(prefs.GetInt(key, 1), 1) << key;
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, std::string("\"") + key + "\"")) << key;
    }
    EXPECT_EQ(prefs.GetInt("D", 1), 1);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 4) << "one warning per key";
}

TEST_F(FilePrefs, NonFiniteFloatsAreRefusedAndTheFileStaysReadable) {
    {
        FilePreferences prefs(path, log);
        prefs.SetFloat("Volume", 0.5f);
        for (float bad :
             {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::quiet_NaN()})
            prefs.SetFloat("Volume", bad);
        EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.5f);
        EXPECT_EQ(sink->Count(LogLevel::Warning), 3);
    }
    FilePreferences again(path, log);
    EXPECT_TRUE(again.KeptAside().empty());
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.5f);
}

TEST_F(FilePrefs, AFailedBackgroundWriteIsReportedOnceAndRetriedUntilItSucceeds) {
    FilePreferences prefs(path, log);
    // A folder in the file's place makes every rename over it fail.
    fs::create_directories(path / "blocker");
    prefs.SetInt("Level", 9);
    double now = 1.0;
    auto tickUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            now += 0.1;
            prefs.Tick(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    tickUntil([&] { return prefs.WritesStarted() >= 4; });
    EXPECT_GE(prefs.WritesStarted(), 4u) << "the write is retried";
    EXPECT_FALSE(prefs.LastWriteError().empty());
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1) << "reported once";
    EXPECT_GT(prefs.WriteInterval(), FilePreferences::kWriteInterval) << "backing off";
    EXPECT_LE(prefs.WriteInterval(), FilePreferences::kLongestRetryInterval);

    fs::remove_all(path);
    tickUntil([&] { return fs::exists(path); });
    tickUntil([&] { return prefs.WriteInterval() == FilePreferences::kWriteInterval; });
    EXPECT_NE(ReadFile().find("\"Level\": 9"), std::string::npos);
    EXPECT_TRUE(prefs.LastWriteError().empty());
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
}

TEST_F(FilePrefs, SettingAValueItAlreadyHoldsWritesNothing) {
    FilePreferences prefs(path, log);
    prefs.SetInt("Level", 3);
    prefs.SetFloat("Volume", 0.5f);
    prefs.SetString("Name", "x");
    prefs.Flush();
    const std::uint64_t writes = prefs.WritesStarted();
    prefs.SetInt("Level", 3);
    prefs.SetFloat("Volume", 0.5f);
    prefs.SetString("Name", "x");
    prefs.Tick(100.0);
    EXPECT_EQ(prefs.WritesStarted(), writes);
    prefs.DeleteKey("Missing");
    prefs.Tick(200.0);
    EXPECT_EQ(prefs.WritesStarted(), writes);
}

TEST_F(FilePrefs, ASecondStoreOnTheSameFileIsRefusedWhileTheFirstLives) {
    {
        FilePreferences first(path, log);
        first.SetInt("Level", 2);
        try {
            FilePreferences second(path, log);
            ADD_FAILURE() << "a second store opened the file";
        } catch (const PreferencesError& e) {
            EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
        }
        fs::create_symlink(path, dir / "link.json");
        EXPECT_THROW(FilePreferences(dir / "link.json", log), PreferencesError)
            << "the same file through a link";
    }
    FilePreferences again(path, log);
    EXPECT_EQ(again.GetInt("Level"), 2);
}

TEST_F(FilePrefs, TemporaryFilesOfAKilledRunAreRemovedAtTheNextStart) {
    { std::ofstream(path) << "{\"Level\": 4}"; }
    for (const char* name : {"prefs.json.tmp-a1b2c3", "prefs.json.tmp-zzzzzz"})
        std::ofstream(dir / name) << "{\"Lev";
    { std::ofstream(dir / "other.json.tmp-a1b2c3") << "not ours"; }
    FilePreferences prefs(path, log);
    EXPECT_EQ(prefs.GetInt("Level"), 4);
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"other.json.tmp-a1b2c3", "prefs.json", "prefs.json.lock"}));
}

TEST_F(FilePrefs, ASymlinkIsFollowedAndItsTargetWritten) {
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "saved.json";
    { std::ofstream(target) << "{\"Level\": 6}"; }
    fs::create_symlink("real/saved.json", path);
    {
        FilePreferences prefs(path, log);
        EXPECT_EQ(prefs.Target(), target);
        EXPECT_EQ(prefs.GetInt("Level"), 6);
        prefs.SetInt("Level", 7);
    }
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_NE(ReadFile().find("\"Level\": 7"), std::string::npos);
}

TEST_F(FilePrefs, OnlyARegularFileOrNothingServesAsThePath) {
    fs::create_directories(dir / "folder.json");
    const fs::path fifo = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path paths[] = {
        fs::path(),
        dir / "folder.json",
        fifo,
        "/dev/null",
        dir / "file" / "prefs.json",  // under a file
    };
    { std::ofstream(dir / "file") << "x"; }
    for (const fs::path& p : paths) EXPECT_THROW(FilePreferences(p, log), PreferencesError) << p;
    EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_EQ(Listing(), (std::set<std::string>{"file", "folder.json", "pipe.json"}));
}

TEST(DefaultPrefsPath, FollowsTheDataFolderOfTheUser) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/duorun/prefs.json"},
        {"", "/home/u", "/home/u/.local/share/duorun/prefs.json"},
        {nullptr, "/home/u", "/home/u/.local/share/duorun/prefs.json"},
        {nullptr, nullptr, "duorun-prefs.json"},
    };
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    const std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(FilePreferences::DefaultPath(), fs::path(c.expected));
    }
    // Another game keeps its progress in a folder of its own.
    set("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(FilePreferences::DefaultPath("hopper"), fs::path("/x/data/hopper/prefs.json"));
    set("XDG_DATA_HOME", nullptr);
    set("HOME", nullptr);
    EXPECT_EQ(FilePreferences::DefaultPath("hopper"), fs::path("hopper-prefs.json"));
    // A name that would lead out of the data folder, or to no folder, is refused.
    for (const char* bad : {"", ".", "..", "../duorun", "a/b", "/etc"})
        EXPECT_THROW(FilePreferences::DefaultPath(bad), PreferencesError) << bad;
    set("XDG_DATA_HOME", xdg.empty() ? nullptr : xdg.c_str());
    set("HOME", home.empty() ? nullptr : home.c_str());
}

TEST(MemoryPrefs, WorldStartsWithAnEmptyInMemoryStore) {
    World world;
    EXPECT_FALSE(world.Prefs().HasKey("Level"));
    world.Prefs().SetInt("Level", 2);
    world.Prefs().DeleteKey("Level");
    EXPECT_EQ(world.Prefs().GetInt("Level", 1), 1);
}

}  // namespace
}  // namespace duorun
