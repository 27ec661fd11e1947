// The browser build's preferences store: kept whole under one key of the page's storage, in the
// desktop file's form, with the desktop's rules for pacing, refused writes and bad texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "front/web/storage_preferences.h"
#include "host/core/log.h"

namespace duorun::front {
namespace {

// Local storage in memory, which can be made to refuse writes (a full quota).
class MemoryStorage : public TextStorage {
public:
    // A missing key gives nullopt, which keeps a store that was never written distinct from one
    // holding an empty text.
    std::optional<std::string> Read(const std::string& key) override {
        auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& key, const std::string& text) override {
        // Counted before the refusal check, so tests can see how often a write was tried even when
        // none succeeds.
        ++attempts;
        // A refused write leaves the earlier text in place.
        if (refuse) return false;
        texts[key] = text;
        return true;
    }

    std::map<std::string, std::string> texts;
    bool refuse = false;
    int attempts = 0;
};

class WebPrefs : public ::testing::Test {
protected:
    // Captures the log so that tests can check which messages were written and how many.
    WebPrefs() { log.SetSink(sink); }

    // Each call builds a new store over the same storage, which stands for a page reload: a later
    // store knows only what an earlier one wrote there.
    std::unique_ptr<StoragePreferences> Open() {
        return std::make_unique<StoragePreferences>(storage, "duorun.preferences", log);
    }

    MemoryStorage storage;
    Log log;
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
};

TEST_F(WebPrefs, ValuesSurviveAReloadInTheDesktopFilesForm) {
    {
        auto prefs = Open();
        prefs->SetInt("Level", 4);
        prefs->SetFloat("Volume", 0.5f);
        // The quotes inside the value have to be escaped in the stored text and restored when it
        // is read.
        prefs->SetString("Skin", "Meadow \"green\"");
        prefs->Flush();
    }
    auto again = Open();
    EXPECT_EQ(again->GetInt("Level"), 4);
    EXPECT_EQ(again->GetFloat("Volume"), 0.5f);
    EXPECT_EQ(again->GetString("Skin"), "Meadow \"green\"");

    // The desktop store writes the same values as the same text.
    const auto folder =
        std::filesystem::temp_directory_path() / ("duorun_web_prefs_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes running at the same time from sharing
    // a file.
    std::filesystem::create_directories(folder);
    {
        FilePreferences file(folder / "prefs.json", log);
        file.SetInt("Level", 4);
        file.SetFloat("Volume", 0.5f);
        file.SetString("Skin", "Meadow \"green\"");
        file.Flush();
    }
    std::ifstream in(folder / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    // Compares the whole text, so a difference in spacing or key order between the two stores
    // fails as well.
    EXPECT_EQ(storage.texts["duorun.preferences"], text.str());
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(sink->entries.empty());
}

TEST_F(WebPrefs, ChangesAreWrittenAtMostEveryQuarterSecondAndOnDestruction) {
    auto prefs = Open();
    prefs->Tick(0.0);
    EXPECT_EQ(prefs->Writes(), 0) << "nothing changed, nothing written";
    prefs->SetInt("Level", 2);
    // The first change is written at once, even at time 0, because no earlier write holds it back.
    prefs->Tick(0.0);
    EXPECT_EQ(prefs->Writes(), 1);
    prefs->SetInt("Level", 3);
    // Only 0.1 seconds after the last write, so the new value waits in memory and the storage
    // still holds 2. The tick at 0.26 is past the quarter second and writes 3.
    prefs->Tick(0.1);
    EXPECT_EQ(prefs->Writes(), 1);
    EXPECT_NE(storage.texts["duorun.preferences"].find("\"Level\": 2"), std::string::npos);
    prefs->Tick(0.26);
    EXPECT_EQ(prefs->Writes(), 2);
    EXPECT_NE(storage.texts["duorun.preferences"].find("\"Level\": 3"), std::string::npos);
    prefs->SetInt("Level", 5);
    // No tick follows the last change, so the 5 can only reach the storage through the destructor.
    prefs.reset();
    EXPECT_EQ(Open()->GetInt("Level"), 5);
}

TEST_F(WebPrefs, ARefusedWriteIsReportedOnceAndRetriedLessOftenUntilItGoesThrough) {
    auto prefs = Open();
    storage.refuse = true;
    prefs->SetInt("Level", 2);
    prefs->Tick(0.0);
    // A failure lengthens the wait from 0.25 to 0.5 seconds, and the next one to 1. The tick at
    // 0.3 would have been late enough for the normal pace but is too early now.
    EXPECT_EQ(prefs->WriteInterval(), 0.5);
    prefs->Tick(0.3);
    EXPECT_EQ(storage.attempts, 1) << "waits the longer interval";
    prefs->Tick(0.5);
    EXPECT_EQ(storage.attempts, 2);
    EXPECT_EQ(prefs->WriteInterval(), 1.0);
    // Simulates about a minute of ticks with every write refused, long enough for the wait to grow
    // to its upper limit.
    for (double t = 1.5; t < 60; t += 0.1) prefs->Tick(t);
    EXPECT_EQ(prefs->WriteInterval(), StoragePreferences::kLongestRetryInterval);
    // All those failures leave a single warning, so a full storage does not flood the log.
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
    // Flush tries at once whatever the pacing and throws when refused, while Tick carries on
    // quietly.
    EXPECT_THROW(prefs->Flush(), PreferencesError);
    EXPECT_EQ(prefs->GetInt("Level"), 2) << "kept in memory";

    storage.refuse = false;
    // Late enough for the longest wait to have passed. The success restores the normal interval
    // and is logged, so the earlier warning does not stand as the last word.
    prefs->Tick(100.0);
    EXPECT_EQ(prefs->WriteInterval(), StoragePreferences::kWriteInterval);
    EXPECT_TRUE(
        sink->Contains(LogLevel::Info, "preferences: saved to \"duorun.preferences\" again"));
    EXPECT_EQ(Open()->GetInt("Level"), 2);
}

TEST_F(WebPrefs, AnUnreadableTextIsKeptAsideAndABadEntryIsDropped) {
    struct Case {
        const char* text;
        // the warning / empty for a store that loads
        std::string warning;
    };
    // The first two texts fail as a whole, the last two in one entry only. The first is 11 bytes
    // long, so the error at byte 12 is its end, where the closing brace is missing. 99999999999 is
    // valid JSON but exceeds the 32-bit maximum of 2147483647.
    const Case cases[] = {
        {"{\"Level\": 3",
         "preferences \"duorun.preferences\" were unreadable (not valid JSON at "
         "byte 12); kept them as \"duorun.preferences.corrupt\" and started from "
         "defaults"},
        {"[1, 2]",
         "preferences \"duorun.preferences\" were unreadable (the top level is not an "
         "object); kept them as \"duorun.preferences.corrupt\" and started from defaults"},
        {"{\"Level\": 3, \"Skin\": [1, {\"a\": 2}], \"BestScore\": 9}",
         "preferences \"duorun.preferences\": dropped the entry \"Skin\", which holds an array"},
        {"{\"Level\": 3, \"Skin\": 99999999999, \"BestScore\": 9}",
         "preferences \"duorun.preferences\": dropped the entry \"Skin\", which holds an integer "
         "beyond 32 bits"},
    };
    for (const Case& c : cases) {
        // Replaces the whole map, which also removes any copy kept aside by the previous case.
        storage.texts = {{"duorun.preferences", c.text}};
        sink->entries.clear();
        auto prefs = Open();
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, c.warning)) << c.text;
        // A key for the kept copy means the whole text was rejected: the original must be
        // preserved unchanged and no value from it taken over.
        if (!prefs->KeptAside().empty()) {
            EXPECT_EQ(storage.texts["duorun.preferences.corrupt"], c.text);
            EXPECT_FALSE(prefs->HasKey("Level"));
        } else {
            // The good entries stand before and after the bad one, so both checks together show
            // that reading goes on past it.
            EXPECT_EQ(prefs->GetInt("Level"), 3) << c.text;
            EXPECT_EQ(prefs->GetInt("BestScore"), 9) << c.text;
            EXPECT_FALSE(prefs->HasKey("Skin"));
        }
    }
    // A deep text is refused without exhausting the stack.
    storage.texts = {{"duorun.preferences", "{\"a\": " + std::string(1000000, '[')}};
    EXPECT_FALSE(Open()->KeptAside().empty());
}

}  // namespace
}  // namespace duorun::front
