/*
 * Drives a level manager through starts, wins, losses and completions and checks what the
 * analytics, publisher and interstitial ad services do in answer. Scene puts the four on one
 * object in a world of its own; the level manager's events reach the services, and the tests read
 * the outcome from the services' fields or from the recorders behind the ports. One step has to
 * run after the components are added and before a level is played. The last tests turn to the
 * analytics file on disk: appending across runs, torn last lines and writes cut short.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/analytics.h"
#include "host/ports/interstitial_ads.h"
#include "host/ports/publisher_sdk.h"
#include "level_flow/level_manager.h"
#include "services/analytics_adapter.h"
#include "services/interstitial_ads_manager.h"
#include "services/publisher_sdk_bridge.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

// 2026-12-24T13:30:05.123Z: digits where the pattern has 9, the rest as written.
bool LooksLikeUtcTime(const std::string& text) {
    // Each 9 stands for one digit and the other characters for themselves. Just the shape is
    // checked: a month of 99 would pass.
    const std::string pattern = "9999-99-99T99:99:99.999Z";
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// The level manager and the three services on one object, initialised.
struct Scene {
    // The step after the components are added initialises them and leaves the clock at 0.1
    // seconds, which shows in the times reported later.
    Scene() {
        GameObject& o = world.CreateObject("Managers");
        levels = &o.AddComponent<LevelManager>();
        analytics = &o.AddComponent<AnalyticsAdapter>();
        bridge = &o.AddComponent<PublisherSdkBridge>();
        ads = &o.AddComponent<InterstitialAdsManager>();
        world.Step(0.1f);
    }
    // The pointers below lead into this world's objects, so those of a copy would point at the
    // components of another scene.
    Scene(const Scene&) = delete;
    // Steps in tenths of a second until the game clock reads `seconds`.
    void StepTo(double seconds) {
        while (world.GetTime().TimeSinceStart() + 1e-4 < seconds) world.Step(0.1f);
    }
    // A level started, then won (or lost) at `progress`, then completed.
    void PlayLevel(bool win, float progress = 1.0f) {
        // The finish is reported at the win or loss, so the progress is set before it. Completing
        // closes the level; after a win the next start has the next number.
        levels->StartLevel();
        levels->SetProgress(progress);
        win ? levels->WinLevel() : levels->LoseLevel();
        levels->CompleteLevel();
    }
    // Looks in the latest event the adapter filled in. A missing key is recorded as a test failure
    // without ending the test, and the static empty parameter gives the returned reference
    // something that outlives the call.
    const AnalyticsParameter& Parameter(const char* key) const {
        for (const AnalyticsParameter& p : analytics->eventParameters)
            if (p.key == key) return p;
        static const AnalyticsParameter none;
        ADD_FAILURE() << "no parameter " << key;
        return none;
    }

    World world;
    LevelManager* levels = nullptr;
    AnalyticsAdapter* analytics = nullptr;
    PublisherSdkBridge* bridge = nullptr;
    InterstitialAdsManager* ads = nullptr;
};

class Services : public ::testing::Test, public Scene {};

TEST(ServicesTime, TimeIsWholeSecondsOfTheClockLessTheUncutStart) {
    struct Case {
        double start;
        double finish;
        float time;
    };
    // A scene per case, because the clock runs forward only. The finish is cut to whole seconds
    // and the start is not: 20.3 and 20.9 both become 20, and 20 - 12.7 = 7.3.
    for (const Case c : {Case{12.7, 20.3, 7.3f}, Case{12.7, 20.9, 7.3f}}) {
        Scene s;
        s.StepTo(c.start);
        s.levels->StartLevel();
        EXPECT_NEAR(s.analytics->startTimeInSeconds, c.start, 1e-4);
        s.StepTo(c.finish);
        s.levels->WinLevel();
        EXPECT_FLOAT_EQ(std::get<float>(s.Parameter("time").value), c.time) << c.finish;
    }
}

TEST_F(Services, ProgressIsAPercentageWithHalvesToTheEvenNeighbour) {
    struct Case {
        float progress;
        std::int32_t percent;
    };
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12
    // and 37.5 up to the even 38.
    for (const Case c : {Case{0.125f, 12}, Case{0.375f, 38}, Case{1.0f, 100}, Case{0.0f, 0}}) {
        levels->StartLevel();
        levels->SetProgress(c.progress);
        levels->WinLevel();
        EXPECT_EQ(std::get<std::int32_t>(Parameter("progress").value), c.percent) << c.progress;
        levels->CompleteLevel();
    }
}

TEST_F(Services, AStartReportsTheLevelAndAFinishTheSameFourKeysWinOrLose) {
    levels->StartLevel();
    EXPECT_EQ(analytics->eventParameters, (AnalyticsParameters{{"level", std::int32_t{1}}}));
    levels->SetProgress(0.5f);
    levels->LoseLevel();
    ASSERT_EQ(analytics->eventParameters.size(), 4u);
    const char* keys[] = {"level", "result", "time", "progress"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(analytics->eventParameters[i].key, keys[i]);
    EXPECT_EQ(std::get<std::int32_t>(analytics->eventParameters[0].value), 1);
    EXPECT_EQ(std::get<std::string>(analytics->eventParameters[1].value), "lose");
    EXPECT_EQ(std::get<std::int32_t>(analytics->eventParameters[3].value), 50);

    const AnalyticsFile* file = Analytics::Of(world).File();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Reports().size(), 2u);
    EXPECT_EQ(file->Reports()[0].eventName, "level_start");
    EXPECT_EQ(file->Reports()[1].eventName, "level_finish");
    EXPECT_EQ(file->Reports()[1].parameters, analytics->eventParameters);
    // Kept in memory only: the preferences are in memory too.
    EXPECT_TRUE(file->Path().empty());
    // The next start reports the level alone: nothing of the finish stays behind.
    levels->CompleteLevel();
    levels->StartLevel();
    ASSERT_EQ(analytics->eventParameters.size(), 1u);
    EXPECT_EQ(analytics->eventParameters[0].key, "level");
}

TEST_F(Services, ThePublisherHearsStartedThenCompletedOrFailedWithOneLevelNumber) {
    // The loss in the middle keeps the level number at 2, so the third round starts level 2 again.
    PlayLevel(true);
    PlayLevel(false);
    PlayLevel(true);
    const RecordingPublisherSdk* sdk = PublisherSdkPort::Of(world).Recorder();
    ASSERT_NE(sdk, nullptr);
    std::vector<std::pair<PublisherCall, int>> seen;
    // Reduced to call and level so that the whole order is compared at once; the two set-up calls
    // carry level 0.
    for (const PublisherRecord& r : sdk->Notifications()) seen.emplace_back(r.call, r.level);
    using C = PublisherCall;
    EXPECT_EQ(seen, (std::vector<std::pair<C, int>>{{C::AddReadyListener, 0},
                                                    {C::Initialize, 0},
                                                    {C::LevelStarted, 1},
                                                    {C::LevelCompleted, 1},
                                                    {C::LevelStarted, 2},
                                                    {C::LevelFailed, 2},
                                                    {C::LevelStarted, 2},
                                                    {C::LevelCompleted, 2}}));
    // The API object is asked for before every call.
    EXPECT_EQ(sdk->Count(C::GetApi), static_cast<int>(seen.size()));
}

TEST_F(Services, ADisabledBridgeIsSilentAndEnabledAgainResumesWithoutASecondInitialisation) {
    RecordingPublisherSdk* sdk = PublisherSdkPort::Of(world).Recorder();
    // Switched off after the scene's first step, so the SDK has been initialised once already; the
    // count of 1 at the end shows that enabling does not repeat it.
    bridge->SetEnabled(false);
    PlayLevel(true);
    EXPECT_EQ(sdk->Count(PublisherCall::LevelStarted), 0);
    bridge->SetEnabled(true);
    PlayLevel(true);
    EXPECT_EQ(sdk->Count(PublisherCall::LevelStarted), 1);
    EXPECT_EQ(sdk->Count(PublisherCall::LevelCompleted), 1);
    EXPECT_EQ(sdk->Count(PublisherCall::Initialize), 1);
}

TEST_F(Services, DisabledServicesLeaveNoLevelListenerBehind) {
    for (Behaviour* service : std::initializer_list<Behaviour*>{analytics, bridge, ads})
        service->SetEnabled(false);
    // Counting the listeners shows that disabled services are taken off the events, not merely
    // that they ignore the calls.
    EXPECT_EQ(
        (std::vector<std::size_t>{levels->OnLevelStart.Count(), levels->OnLevelWin.Count(),
                                  levels->OnLevelLose.Count(), levels->OnLevelComplete.Count()}),
        (std::vector<std::size_t>{0, 0, 0, 0}));
}

TEST_F(Services, DestroyingTheInterstitialAdReachesTheSdk) {
    ads->DestroyInterstitialAd();
    EXPECT_EQ(InterstitialAds::Of(world).Recorder()->Count(AdsCall::Destroy), 1);
}

TEST(ServicesAds, AdsLoadOnEveryStartAndShowEveryFrequencyCompletedLevels) {
    struct Case {
        bool onComplete;
        int frequency;
        int shown;
    };
    // Five levels are played: a frequency of 2 shows an ad after the second and fourth, 1 after
    // each of the five, and 0 shows none, as does switching ads off.
    for (const Case c : {Case{true, 2, 2}, Case{true, 1, 5}, Case{false, 2, 0}, Case{true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.frequency) + (c.onComplete ? " on" : " off"));
        Scene s;
        s.ads->showAdsOnLevelComplete = c.onComplete;
        // The three settings differ so that the result tells which one is in use: where this one
        // is 2, the 1 of the others would show five ads instead of two.
        s.ads->androidSettings = {c.frequency, "android-unit"};
        s.ads->iOSSettings = {1, "ios-unit"};
        s.ads->editorInterstitialFrequncy = 1;
        // Rounds 0, 2 and 4 are won and 1 and 3 lost; the five ads shown at frequency 1 mean that
        // lost levels count too.
        for (int i = 0; i < 5; ++i) s.PlayLevel(i % 2 == 0);
        const RecordingInterstitialAdsSdk* sdk = InterstitialAds::Of(s.world).Recorder();
        // Loading does not depend on showing: five starts give five loads even with ads off or a
        // frequency of 0.
        EXPECT_EQ(sdk->Count(AdsCall::Load), 5);
        for (const AdsRecord& r : sdk->Calls())
            if (r.call == AdsCall::Load) {
                EXPECT_EQ(r.adUnitId, "android-unit");
            }
        EXPECT_EQ(sdk->Shown(), c.shown);
        EXPECT_EQ(s.ads->showedAdsCount, c.shown);
    }
}

TEST(AnalyticsFileTest, AppendsOneFlushedJsonLinePerReportNextToThePreferences) {
    // The process id keeps test runs going on at the same time out of each other's files;
    // leftovers under the same id are cleared next.
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        World world;
        // The analytics file is to lie beside this one, so the preferences are set before the
        // adapter comes in.
        world.SetPreferences(std::make_unique<FilePreferences>(dir / "prefs.json", world.GetLog()));
        GameObject& o = world.CreateObject("Managers");
        LevelManager& levels = o.AddComponent<LevelManager>();
        o.AddComponent<AnalyticsAdapter>();
        world.Step(0.1f);
        levels.StartLevel();
        levels.SetProgress(0.375f);
        levels.WinLevel();
        // Flushed at once: readable while the world still runs.
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<nlohmann::ordered_json> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["event"], "level_start");
        EXPECT_EQ(lines[0]["parameters"], nlohmann::ordered_json::parse(R"({"level": 1})"));
        EXPECT_EQ(lines[1]["event"], "level_finish");
        // Compared as text, which also fixes the order of the keys. The level starts and ends at
        // 0.1 seconds on the clock: 0 whole seconds less 0.1 gives -0.1, and 37.5 percent rounds
        // to the even 38.
        EXPECT_EQ(lines[1]["parameters"].dump(),
                  R"({"level":1,"result":"win","time":-0.1,"progress":38})");
        EXPECT_TRUE(LooksLikeUtcTime(lines[1]["timestamp"].get<std::string>()))
            << lines[1]["timestamp"];
        EXPECT_EQ(Analytics::Of(world).File()->Path(), dir / "analytics.jsonl");
    }
    {
        // A second run appends.
        World world;
        world.SetPreferences(std::make_unique<FilePreferences>(dir / "prefs.json", world.GetLog()));
        // Goes to the port directly, with no level manager or adapter in this world, so it adds
        // just one line to the two of the first run.
        Analytics::Of(world).Client().Report("custom",
                                             {{"note", std::string("a \"quoted\" text")}});
        std::ifstream in(dir / "analytics.jsonl");
        int count = 0;
        std::string last;
        for (std::string line; std::getline(in, line); ++count) last = line;
        EXPECT_EQ(count, 3);
        EXPECT_EQ(nlohmann::ordered_json::parse(last)["parameters"]["note"], "a \"quoted\" text");
    }
    fs::remove_all(dir);
}

// The lines of a file, each parsed / a failure naming the first that is not a whole object.
::testing::AssertionResult WholeObjectLines(const fs::path& file,
                                            std::vector<std::string>* events = nullptr) {
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // An empty file passes. For others, the line end at the close means that the find below always
    // meets one.
    if (!text.empty() && text.back() != '\n')
        return ::testing::AssertionFailure() << "the file does not end in a line end";
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // With exceptions off, broken JSON comes back as a discarded value, which is no object and
        // so fails the same check as an array or a number.
        const nlohmann::json report = nlohmann::json::parse(line, nullptr, false);
        if (!report.is_object())
            return ::testing::AssertionFailure() << "not a whole object: " << line;
        if (events) events->push_back(report.value("event", ""));
        start = end + 1;
    }
    return ::testing::AssertionSuccess();
}

class AnalyticsLines : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name is added to the process id so that the tests of this fixture do not share
        // a directory.
        dir = fs::temp_directory_path() /
              ("duorun-analytics-lines-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "analytics.jsonl";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path file;
};

// A run stopped by a full disk (or killed) may leave a torn last line; the next run cuts it back
// to the last whole line before it appends, so its first report is a line of its own.
TEST_F(AnalyticsLines, ATornLastLineIsCutBackBeforeTheNextRunAppends) {
    struct Case {
        const char* name;
        std::string before;
        // the events of the file after one report "next"
        std::vector<std::string> events;
        bool cut;
    };
    const std::string a = R"({"event":"a","parameters":{},"timestamp":"t"})";
    const std::string b = R"({"event":"b","parameters":{},"timestamp":"t"})";
    // A last line counts as torn by its content, not by its missing line end: a complete object
    // without one is kept and gets the end added, while the first 20 characters of an object, or
    // an array, are dropped.
    const Case cases[] = {
        {"whole", a + "\n", {"a", "next"}, false},
        {"empty", "", {"next"}, false},
        {"torn", a + "\n" + b.substr(0, 20), {"a", "next"}, true},
        {"only a torn line", b.substr(0, 20), {"next"}, true},
        {"torn after a blank line end", a + "\n" + b + "\n" + "{", {"a", "b", "next"}, true},
        {"a long torn line", a + "\n" + std::string(10000, 'x'), {"a", "next"}, true},
        {"torn in a text of many bytes", a + "\n{\"event\":\"\xc3", {"a", "next"}, true},
        {"whole but for its line end", a + "\n" + b, {"a", "b", "next"}, false},
        {"JSON but no object", a + "\n[1, 2]", {"a", "next"}, true},
    };
    for (const Case& c : cases) {
        { std::ofstream(file, std::ios::binary) << c.before; }
        // A new world each time stands for the next run of the program, meeting the file as the
        // case left it.
        World world;
        auto sink = std::make_shared<CapturingLogSink>();
        world.GetLog().SetSink(sink);
        world.SetPreferences(std::make_unique<FilePreferences>(dir / "prefs.json", world.GetLog()));
        // The text is not valid UTF-8; the report must still come out as one whole JSON line.
        Analytics::Of(world).Client().Report("next", {{"text", std::string("caf\xe9 \xc3")}});
        std::vector<std::string> events;
        EXPECT_TRUE(WholeObjectLines(file, &events)) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(sink->Contains(LogLevel::Warning, "ended in a torn line"), c.cut) << c.name;
    }
}

// A write that the disk takes only part of (here a file size limit, as a full disk would)
// leaves no part of its line behind; later runs append whole lines again.
TEST_F(AnalyticsLines, AWriteCutShortLeavesNoPartOfItsLine) {
    {
        World world;
        world.SetPreferences(std::make_unique<FilePreferences>(dir / "prefs.json", world.GetLog()));
        Analytics::Of(world).Client().Report("first", {});
        const auto size = static_cast<rlim_t>(fs::file_size(file));
        auto sink = std::make_shared<CapturingLogSink>();
        world.GetLog().SetSink(sink);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit before = limit;
        // A soft limit cannot go above the hard one, so the hard limit must leave room for the 20
        // extra bytes.
        ASSERT_TRUE(limit.rlim_max == RLIM_INFINITY || limit.rlim_max > size + 20);
        // Twenty bytes of room for a line whose note alone has 200, so the write can go in only
        // partly.
        limit.rlim_cur = size + 20;
        // Going over the file size limit raises SIGXFSZ, which by default ends the process; with
        // the signal ignored, the write fails with an error instead.
        void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        // The limit holds for the whole process, so it spans this one report and is put back
        // straight after.
        Analytics::Of(world).Client().Report("cut short", {{"note", std::string(200, 'n')}});
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, "reports are kept in memory only"));
        EXPECT_EQ(fs::file_size(file), size) << "the part that went in is cut off";
        EXPECT_EQ(Analytics::Of(world).File()->Reports().back().eventName, "cut short");
    }
    World world;
    world.SetPreferences(std::make_unique<FilePreferences>(dir / "prefs.json", world.GetLog()));
    Analytics::Of(world).Client().Report("next run", {});
    std::vector<std::string> events;
    EXPECT_TRUE(WholeObjectLines(file, &events));
    // The report that was cut short has no line at all, and the new one follows the first
    // directly.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "next run"}));
}

}  // namespace
}  // namespace duorun
