/*
 * Tests which haptic requests get through to the device. The manager filters them by mute and by a
 * minimum interval of a tenth of a second in game time, then calls the world's haptics device,
 * which by default is a recorder whose counts and calls the tests compare. Time moves only through
 * World::Step, so requests made without a step between them fall at the same instant. The last
 * test drives a recorder directly, without a manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/haptic_manager.h"
#include "host/core/world.h"
#include "host/ports/haptics.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

// Records hold the kind as a plain int, so the enum value is converted for comparing.
constexpr int kLight = static_cast<int>(HapticKind::LightImpact);

class Haptic : public ::testing::Test {
protected:
    int Pulses() const { return recorder.Count(HapticsCall::Haptic); }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    // The log is captured before the manager starts up.
    bool logCaptured = (world.GetLog().SetSink(log), true);
    // Declared after the world and the log sink, as adding the manager initializes the device at
    // once and that call is logged.
    HapticManager& haptics = world.CreateObject("haptics").AddComponent<HapticManager>();
    RecordingHapticsDevice& recorder = *Haptics::Of(world).Recorder();
};

TEST_F(Haptic, StartsUpOnCreationAndReleasesWhenDisabledWithoutRestarting) {
    EXPECT_EQ(HapticManager::Instance(), &haptics);
    EXPECT_EQ(recorder.Count(HapticsCall::Initialize), 1);
    haptics.SetEnabled(false);
    EXPECT_EQ(recorder.Count(HapticsCall::Release), 1);
    haptics.SetEnabled(true);
    // Still 1: the device is initialized on creation only, so switching the manager off and on
    // releases it without starting it again.
    EXPECT_EQ(recorder.Count(HapticsCall::Initialize), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Haptics: initialize"));
}

TEST_F(Haptic, SendsTheKindWithTheFallbackOff) {
    haptics.TriggerLightImpact();
    ASSERT_EQ(Pulses(), 1);
    EXPECT_EQ(recorder.Calls().back().kind, kLight);
    EXPECT_FALSE(recorder.Calls().back().fallbackToVibrate);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Haptics: haptic 4, fallback off"));
}

TEST_F(Haptic, EachTriggerSendsItsKind) {
    using Trigger = void (HapticManager::*)();
    const struct {
        Trigger trigger;
        HapticKind kind;
    } cases[] = {
        {&HapticManager::TriggerSelection, HapticKind::Selection},
        {&HapticManager::TriggerSuccess, HapticKind::Success},
        {&HapticManager::TriggerWarning, HapticKind::Warning},
        {&HapticManager::TriggerFailure, HapticKind::Failure},
        {&HapticManager::TriggerLightImpact, HapticKind::LightImpact},
        {&HapticManager::TriggerMediumImpact, HapticKind::MediumImpact},
        {&HapticManager::TriggerHeavyImpact, HapticKind::HeavyImpact},
    };
    for (const auto& c : cases) {
        (haptics.*c.trigger)();
        ASSERT_EQ(recorder.Calls().back().call, HapticsCall::Haptic);
        EXPECT_EQ(recorder.Calls().back().kind, static_cast<int>(c.kind));
        // Lets the interval pass; without it the next trigger would be dropped and the check would
        // see the previous kind.
        world.Step(0.1f);
    }
    EXPECT_EQ(Pulses(), 7);
}

TEST_F(Haptic, RequestsInsideTheIntervalAreDroppedAndDoNotMoveTheCheckpoint) {
    haptics.TriggerLightImpact();  // t = 0: the very first always passes
    world.Step(0.05f);
    haptics.TriggerLightImpact();  // 0.05 after the first: dropped
    EXPECT_EQ(Pulses(), 1);
    // Had the dropped request moved the checkpoint, the next one would be only 0.05 s past it and
    // would be dropped too.
    world.Step(0.05f);
    haptics.TriggerLightImpact();  // 0.1 after the first (0.05 after the dropped one): sent
    EXPECT_EQ(Pulses(), 2);
}

TEST_F(Haptic, RequestsEveryFramePassExactlyEveryTenthOfASecond) {
    // 1/50 s is a float a little below 0.02: five frames fall just short of 0.1 s in float.
    const struct {
        float frameTime;
        std::int64_t period;
    } cases[] = {{1.0f / 60.0f, 6}, {0.02f, 5}};
    for (const auto& c : cases) {
        // A new world for each frame time starts the clock at 0 with no pulse sent, so frame 0
        // always passes.
        World fresh;
        HapticManager& manager = fresh.CreateObject("haptics").AddComponent<HapticManager>();
        RecordingHapticsDevice& device = *Haptics::Of(fresh).Recorder();
        std::vector<std::int64_t> sentFrames, expected;
        // Five periods are played: the expected frames are 0, 6, 12, 18, 24 at 1/60 s and 0, 5,
        // 10, 15, 20 at 0.02 s.
        for (std::int64_t frame = 0; frame < 5 * c.period; ++frame) {
            const int before = device.Count(HapticsCall::Haptic);
            manager.TriggerLightImpact();
            // The trigger reports nothing, so a rise in the device's count tells that this frame's
            // request was sent.
            if (device.Count(HapticsCall::Haptic) > before) sentFrames.push_back(frame);
            if (frame % c.period == 0) expected.push_back(frame);
            fresh.Step(c.frameTime);
        }
        EXPECT_EQ(sentFrames, expected) << "frame time " << c.frameTime;
    }
}

TEST_F(Haptic, TimeScaleZeroHoldsTheIntervalUntilTimeRunsAgain) {
    haptics.TriggerLightImpact();
    world.GetTime().SetTimeScale(0.0f);
    // Two seconds of real time pass here, yet no game time, so pulses and plain vibrations both
    // stay blocked.
    for (int i = 0; i < 20; ++i) {
        world.Step(0.1f);
        haptics.TriggerMediumImpact();
        haptics.TriggerVibrate();
    }
    EXPECT_EQ(Pulses(), 1);
    EXPECT_EQ(recorder.Count(HapticsCall::Vibrate), 0);
    world.GetTime().SetTimeScale(1.0f);
    world.Step(0.1f);
    haptics.TriggerMediumImpact();
    EXPECT_EQ(Pulses(), 2);
}

TEST_F(Haptic, MuteStopsPulsesButNotVibrationsOrTheDefault) {
    haptics.Mute();
    ASSERT_TRUE(haptics.Muted());
    haptics.TriggerSuccess();
    haptics.Vibrate(HapticKind::HeavyImpact);
    EXPECT_EQ(Pulses(), 0);
    // This passes at the same instant as the muted requests before it, so those did not start the
    // interval.
    haptics.TriggerVibrate();
    EXPECT_EQ(recorder.Count(HapticsCall::Vibrate), 1);
    haptics.TriggerVibrate();  // the interval still holds for plain vibrations
    EXPECT_EQ(recorder.Count(HapticsCall::Vibrate), 1);
    // Default vibrations go out twice in a row, right after a vibration: neither mute nor the
    // interval holds them back.
    haptics.TriggerDefault();
    haptics.TriggerDefault();
    EXPECT_EQ(recorder.Count(HapticsCall::DefaultVibration), 2);
}

TEST_F(Haptic, DefaultVibrationDoesNotCountAsAPulseForTheInterval) {
    haptics.TriggerDefault();
    haptics.TriggerLightImpact();
    EXPECT_EQ(Pulses(), 1);
}

TEST_F(Haptic, ToggleMuteTwiceRestoresTheState) {
    // Both starting states are tried, so a toggle that always set the same value would fail.
    for (const bool muted : {false, true}) {
        muted ? haptics.Mute() : haptics.UnMute();
        haptics.ToggleMute();
        EXPECT_EQ(haptics.Muted(), !muted);
        haptics.ToggleMute();
        EXPECT_EQ(haptics.Muted(), muted);
    }
}

class CountingDevice final : public HapticsDevice {
public:
    // The counter belongs to the test, which can go on reading it after the device has been handed
    // over.
    explicit CountingDevice(int& calls) : calls_(calls) {}
    void Initialize() override { ++calls_; }
    void Release() override { ++calls_; }
    void Haptic(int, bool) override { ++calls_; }
    void Vibrate() override { ++calls_; }
    void DefaultVibration() override { ++calls_; }

private:
    int& calls_;
};

TEST_F(Haptic, AReplacedDeviceGetsTheCallsAndNullRestoresARecorder) {
    int calls = 0;
    Haptics::Of(world).SetDevice(std::make_unique<CountingDevice>(calls));
    EXPECT_EQ(Haptics::Of(world).Recorder(), nullptr);
    haptics.TriggerSuccess();
    haptics.TriggerDefault();
    // Exactly the two triggers: putting in a new device does not initialize it.
    EXPECT_EQ(calls, 2);
    Haptics::Of(world).SetDevice(nullptr);
    // The recorder is asked for again, since the fixture's `recorder` was bound to the first
    // device. The one restored starts with no calls.
    ASSERT_NE(Haptics::Of(world).Recorder(), nullptr);
    EXPECT_TRUE(Haptics::Of(world).Recorder()->Calls().empty());
}

// Long play: the recorder keeps a ring of the recent calls and counts every one, and once the ring
// is full a call allocates nothing.
TEST(HapticsRecorder, LongPlayKeepsTheRecentCallsAndCountsThemAllInTheSameMemory) {
    // Discards the text, so the log sink does not add allocations of its own to the count.
    class NullSink final : public LogSink {
    public:
        void Write(LogLevel, std::string_view) override {}
    };
    World world;
    world.GetLog().SetSink(std::make_shared<NullSink>());
    RecordingHapticsDevice device(world);
    constexpr long kCalls = 20000;
    long allocationsAfterFull = -1;
    for (long i = 0; i < kCalls; ++i) {
        // Before call number kMaxRecords exactly that many calls have been recorded, so the ring
        // has just become full. From here to the check the count must not change.
        if (i == static_cast<long>(RecordingHapticsDevice::kMaxRecords))
            allocationsAfterFull = testing::AllocationCount();
        device.Haptic(static_cast<int>(i % 3), i % 2 == 0);
    }
    device.Vibrate();
    // Checked before Calls() is used, because building that vector allocates.
    if (testing::kCountsAllocations) {
        EXPECT_EQ(testing::AllocationCount(), allocationsAfterFull) << "a call allocated";
    }
    EXPECT_EQ(device.Count(HapticsCall::Haptic), kCalls);
    EXPECT_EQ(device.Count(HapticsCall::Vibrate), 1);
    EXPECT_EQ(device.CountHaptics(0) + device.CountHaptics(1) + device.CountHaptics(2), kCalls);
    // The kinds repeat 0, 1, 2 over 20000 calls; the division leaves 2 over, so kinds 0 and 1 come
    // 6667 times and kind 2 comes 6666 times.
    EXPECT_EQ(device.CountHaptics(2), kCalls / 3);
    const std::vector<HapticsRecord> kept = device.Calls();
    ASSERT_EQ(kept.size(), RecordingHapticsDevice::kMaxRecords);
    EXPECT_EQ(kept.back().call, HapticsCall::Vibrate);
    EXPECT_EQ(device.Last().call, HapticsCall::Vibrate);
    // the oldest kept is the pulse kMaxRecords - 1 calls before the last
    EXPECT_EQ(kept.front().kind, static_cast<int>((kCalls - kept.size() + 1) % 3));
    // Clears the totals along with the kept calls.
    device.Clear();
    EXPECT_EQ(device.Count(HapticsCall::Haptic), 0);
    EXPECT_TRUE(device.Calls().empty());
}

}  // namespace
}  // namespace duorun
