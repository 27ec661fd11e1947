// The recording ports: how much they keep, what they record for each call, and what the
// analytics file writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/analytics.h"
#include "host/ports/audio.h"
#include "host/ports/camera_impulse.h"
#include "host/ports/haptics.h"
#include "host/ports/interstitial_ads.h"
#include "host/ports/publisher_sdk.h"
#include "host/ports/record_ring.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

// However long the play, a recorder keeps exactly its most recent kMaxRecords calls.
TEST(RecordingPorts, KeepExactlyTheMostRecentCalls) {
    struct Case {
        const char* name;
        std::size_t limit;
        // makes call number i; returns how many are kept and the number of the last one kept
        std::function<void(World&, int)> call;
        std::function<std::pair<std::size_t, double>(World&)> kept;
    };
    const std::vector<Case> cases{
        {"haptics", RecordingHapticsDevice::kMaxRecords,
         [](World& w, int i) { Haptics::Of(w).Device().Haptic(i, false); },
         [](World& w) {
             const auto* r = Haptics::Of(w).Recorder();
             return std::pair{r->Calls().size(), double(r->Last().kind)};
         }},
        {"publisher sdk, notifications", RecordingPublisherSdk::kMaxRecords,
         [](World& w, int i) {
             PublisherSdk& sdk = PublisherSdkPort::Of(w).Sdk();
             sdk.NotifyLevelStarted({RecordingPublisherSdk::kApiId}, i);
         },
         [](World& w) {
             const auto& calls = PublisherSdkPort::Of(w).Recorder()->Calls();
             return std::pair{calls.size(), double(calls.back().level)};
         }},
        {"publisher sdk, api", RecordingPublisherSdk::kMaxRecords,
         [](World& w, int) { PublisherSdkPort::Of(w).Sdk().GetApi(); },
         [](World& w) {
             const auto& calls = PublisherSdkPort::Of(w).Recorder()->Calls();
             return std::pair{calls.size(), -1.0};
         }},
        {"interstitial ads", RecordingInterstitialAdsSdk::kMaxRecords,
         [](World& w, int) { InterstitialAds::Of(w).Sdk().Show(); },
         [](World& w) {
             return std::pair{InterstitialAds::Of(w).Recorder()->Calls().size(), -1.0};
         }},
        {"audio", RecordingAudioDevice::kMaxRecords,
         [](World& w, int i) { Audio::Of(w).Device().PlaySound("s", 1.0f, float(i)); },
         [](World& w) {
             const auto& calls = Audio::Of(w).Recorder()->Calls();
             return std::pair{calls.size(), double(calls.back().pitch)};
         }},
        {"camera impulses", RecordingCameraImpulseListener::kMaxRecords,
         [](World& w, int i) {
             CameraImpulse impulse;
             impulse.velocity = {float(i), 0, 0};
             CameraImpulses::Of(w).Listener().Receive(impulse);
         },
         [](World& w) {
             const auto& kept = CameraImpulses::Of(w).Recorder()->Impulses();
             return std::pair{kept.size(), double(kept.back().velocity.x)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        const int calls = static_cast<int>(c.limit) + 3;
        for (int i = 0; i < calls; ++i) c.call(world, i);
        const auto [size, last] = c.kept(world);
        EXPECT_EQ(size, c.limit);
        if (last >= 0.0) {
            EXPECT_EQ(last, calls - 1);
        }
    }
}

// A ring written over past its capacity reads its records oldest first, whichever way it is
// walked, and clearing it starts it afresh.
TEST(RecordingPorts, ARingReadsItsNewestRecordsOldestFirst) {
    RecordRing<int> ring(4);
    for (int i = 1; i <= 6; ++i) ring.push_back(i);
    EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(std::vector<int>(ring.rbegin(), ring.rend()), (std::vector<int>{6, 5, 4, 3}));
    EXPECT_EQ(ring.front(), 3);
    EXPECT_EQ(ring.back(), 6);
    EXPECT_EQ(ring[1], 4);
    ring.clear();
    EXPECT_TRUE(ring.empty());
    ring.push_back(7);
    EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), (std::vector<int>{7}));
}

TEST(RecordingPorts, CallsWithoutAKindOrLevelRecordTheirNoneValue) {
    World world;
    HapticsDevice& device = Haptics::Of(world).Device();
    const RecordingHapticsDevice& haptics = *Haptics::Of(world).Recorder();
    device.Initialize();
    device.Haptic(3, true);
    device.Vibrate();
    device.Release();
    device.Haptic(40, false);
    device.Haptic(41, false);
    device.DefaultVibration();
    const std::vector<HapticsRecord> calls = haptics.Calls();
    ASSERT_EQ(calls.size(), 7u);
    for (const std::size_t i : {0u, 2u, 3u, 6u}) {
        EXPECT_EQ(calls[i].kind, -1) << i;
        EXPECT_FALSE(calls[i].fallbackToVibrate) << i;
    }
    EXPECT_EQ(calls[1].kind, 3);
    EXPECT_TRUE(calls[1].fallbackToVibrate);
    // Kinds beyond the counted ones are counted among the kept calls.
    EXPECT_EQ(haptics.CountHaptics(40), 1);
    EXPECT_EQ(haptics.CountHaptics(3), 1);
    EXPECT_EQ(haptics.CountHaptics(42), 0);

    PublisherSdk& sdk = PublisherSdkPort::Of(world).Sdk();
    const PublisherApi api = sdk.GetApi();
    sdk.Initialize(api);
    sdk.NotifyLevelFailed(api, 4);
    const auto& published = PublisherSdkPort::Of(world).Recorder()->Calls();
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(published[0].level, 0);
    EXPECT_EQ(published[1].level, 0);
    EXPECT_EQ(published[2].level, 4);
}

// Each recorded call also tells the log what it was, one line each.
TEST(RecordingPorts, EachCallLogsOneLineSayingWhatItWas) {
    World world;
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    AudioDevice& audio = Audio::Of(world).Device();
    audio.PlaySound("Pop", 0.5f, 1.25f);
    audio.StartMusic("Theme", 0.75f);
    audio.StopMusic();
    audio.SetMasterVolumes(1.0f, 0.25f);
    InterstitialAdsSdk& ads = InterstitialAds::Of(world).Sdk();
    ads.Show();
    ads.Load("unit");
    ads.Show();
    ads.Destroy();
    Haptics::Of(world).Device().Haptic(2, true);
    std::vector<std::string> lines;
    for (const auto& e : sink->entries) lines.push_back(e.message);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Audio: sound Pop, volume 0.50, pitch 1.250",
                         "Audio: music Theme, volume 0.75",
                         "Audio: music stopped",
                         "Audio: master volumes sound 1.00, music 0.25",
                         "Ads: no interstitial loaded to show",
                         "Ads: interstitial requested for \"unit\"",
                         "Ads: interstitial shown",
                         "Ads: interstitial destroyed",
                         "Haptics: haptic 2, fallback on",
                     }));
    // Only the show that found a loaded ad counts as shown.
    EXPECT_EQ(InterstitialAds::Of(world).Recorder()->Shown(), 1);
    EXPECT_EQ(InterstitialAds::Of(world).Recorder()->Count(AdsCall::Show), 2);
}

// The haptics ring: the last call before the ring is full and after it wraps, and after a
// Clear it fills and wraps again from its start.
TEST(RecordingPorts, TheHapticsRingKeepsItsOrderThroughClears) {
    World world;
    HapticsDevice& device = Haptics::Of(world).Device();
    RecordingHapticsDevice& haptics = *Haptics::Of(world).Recorder();
    for (int i = 0; i < 7; ++i) device.Haptic(i, false);
    EXPECT_EQ(haptics.Last().kind, 6);
    for (int round = 0; round < 2; ++round) {
        haptics.Clear();
        const int calls = static_cast<int>(RecordingHapticsDevice::kMaxRecords) + 5;
        for (int i = 0; i < calls; ++i) device.Haptic(100 + i, false);
        const std::vector<HapticsRecord> kept = haptics.Calls();
        ASSERT_EQ(kept.size(), RecordingHapticsDevice::kMaxRecords);
        EXPECT_EQ(kept.front().kind, 105);
        EXPECT_EQ(kept.back().kind, 100 + calls - 1);
        EXPECT_EQ(haptics.Last().kind, 100 + calls - 1);
        for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_EQ(kept[i].kind, kept[i - 1].kind + 1);
    }
}

// Floats are written with the fewest digits that read back as the same float.
TEST(AnalyticsFileLine, FloatsAreTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c : {Case{7.3f, "7.3"}, Case{-0.1f, "-0.1"},
                         // six digits read back: a seventh would not be the same text
                         Case{9.60869e-10f, "9.60869e-10"},
                         // takes all nine digits
                         Case{1.04613854e-07f, "1.04613854e-07"}}) {
        const std::string line = AnalyticsFile::JsonLine("e", {{"v", c.value}}, "t");
        EXPECT_EQ(line, std::string(R"({"event":"e","parameters":{"v":)") + c.text +
                            R"(},"timestamp":"t"})");
    }
}

// Texts are JSON strings: quotes, backslashes and control characters are escaped.
TEST(AnalyticsFileLine, TextsAreEscaped) {
    const std::string line =
        AnalyticsFile::JsonLine("say \"hi\"", {{"k", std::string("a\\b\n\x01\x1f")}}, "t");
    EXPECT_EQ(line,
              R"({"event":"say \"hi\"","parameters":{"k":"a\\b\n\u0001\u001f"},"timestamp":"t"})");
}

class AnalyticsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("duorun-ports-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        world.SetPreferences(std::make_unique<FilePreferences>(dir / "prefs.json", world.GetLog()));
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    World world;
};

// The time stamp is the wall clock's UTC time of the report.
TEST_F(AnalyticsFolder, TheTimeStampIsTheUtcTimeOfTheReport) {
    using std::chrono::system_clock;
    const auto millisNow = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   system_clock::now().time_since_epoch())
            .count();
    };
    const long long before = millisNow();
    Analytics::Of(world).Client().Report("e", {});
    const long long after = millisNow();
    std::ifstream in(dir / AnalyticsFile::kFileName);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::string key = R"("timestamp":")";
    const std::size_t at = line.find(key);
    ASSERT_NE(at, std::string::npos) << line;
    const std::string stamp = line.substr(at + key.size(), 24);
    std::tm utc{};
    ASSERT_NE(::strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &utc), nullptr) << stamp;
    EXPECT_EQ(stamp[19], '.') << stamp;
    EXPECT_EQ(stamp.back(), 'Z');
    const long long written =
        static_cast<long long>(::timegm(&utc)) * 1000 + std::atoi(stamp.substr(20, 3).c_str());
    EXPECT_GE(written, before) << stamp;
    EXPECT_LE(written, after) << stamp;
}

// A file that cannot be opened leaves no path behind: the reports are kept in memory only.
TEST_F(AnalyticsFolder, AFileThatCannotBeOpenedLeavesNoPath) {
    fs::create_directories(dir / AnalyticsFile::kFileName);
    Analytics::Of(world).Client().Report("e", {});
    EXPECT_TRUE(Analytics::Of(world).File()->Path().empty());
    EXPECT_EQ(Analytics::Of(world).File()->Reports().size(), 1u);
}

}  // namespace
}  // namespace duorun
