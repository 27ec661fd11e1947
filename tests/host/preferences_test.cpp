#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    for (int i = 0; i < 200 && ReadFile().find("\"Level\": 3") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(ReadFile().find("\"Level\": 3"), std::string::npos);

    // Within the write interval a second change waits for a later tick.
    prefs.SetInt("Level", 4);
    prefs.Tick(1.0 + FilePreferences::kWriteInterval / 2);
    prefs.Flush();
    EXPECT_NE(ReadFile().find("\"Level\": 4"), std::string::npos);
}

TEST_F(FilePrefs, CorruptFileIsMovedAsideWithAWarning) {
    { std::ofstream(path) << "{ \"Level\": 5, oops"; }
    FilePreferences prefs(path, log);
    EXPECT_FALSE(prefs.HasKey("Level"));
    ASSERT_FALSE(prefs.MovedAside().empty());
    EXPECT_TRUE(fs::exists(prefs.MovedAside()));
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "moved it to"));
    std::ifstream aside(prefs.MovedAside());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "{ \"Level\": 5, oops");
}

TEST_F(FilePrefs, WrongShapesCountAsCorrupt) {
    for (const char* text : {"[1, 2]", "{\"Level\": [1]}", "{\"Level\": true}"}) {
        { std::ofstream(path) << text; }
        FilePreferences prefs(path, log);
        EXPECT_FALSE(prefs.MovedAside().empty()) << text;
    }
}

TEST_F(FilePrefs, AnUnusablePathThrowsAndTouchesNothing) {
    { std::ofstream(dir / "file") << "x"; }
    EXPECT_THROW(FilePreferences(dir / "file" / "prefs.json", log), PreferencesError);
    fs::create_directories(dir / "folder.json");
    EXPECT_THROW(FilePreferences(dir / "folder.json", log), PreferencesError);
    EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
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
