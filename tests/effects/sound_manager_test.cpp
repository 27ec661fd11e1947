// SoundManager: the cue of each moment, its pitch steps along a streak or the finish blocks,
// and the switches for sound and music.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/feedback_settings.h"
#include "effects/haptic_manager.h"
#include "effects/reward_machine.h"
#include "effects/sound_manager.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "level_flow/level_manager.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

// A world with a sound manager whose audio calls are recorded, not heard. The cues and music are
// set before the first step because that step starts the manager, which then reads them. world is
// declared first, so it outlives the references into it.
class Sounds : public ::testing::Test {
protected:
    Sounds() {
        world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
        // A cue holds its event, sound name, volume, base pitch, semitones per step and highest
        // step. Twelve semitones double the pitch, so pick-ups step through 1, 2 and 4.
        sounds.cues = {{SoundEvent::PickUp, "pickup", 0.5f, 1.0f, 12.0f, 2},
                       {SoundEvent::FinishBlock, "block", 1.0f, 1.0f, 2.0f, 8},
                       {SoundEvent::Jump, "", 1.0f, 1.0f, 0.0f, 0}};
        sounds.music = "music";
        world.Step(0.0f);  // the manager starts: volumes, settings, music
    }
    // Pitches of the sounds played, in order.
    std::vector<float> Pitches() const {
        std::vector<float> out;
        for (const AudioRecord& r : recorder.Calls())
            if (r.call == AudioCall::PlaySound) out.push_back(r.pitch);
        return out;
    }
    int Count(AudioCall call) const {
        int n = 0;
        for (const AudioRecord& r : recorder.Calls()) n += r.call == call;
        return n;
    }

    World world;
    HapticManager& haptics = world.CreateObject("haptics").AddComponent<HapticManager>();
    SoundManager& sounds = world.CreateObject("sounds").AddComponent<SoundManager>();
    // Audio calls made by the manager end up in this recorder in order, so tests can check both
    // what was played and how often.
    RecordingAudioDevice& recorder = *Audio::Of(world).Recorder();
};

TEST_F(Sounds, AStreakRisesToItsCapAndAPauseInPickUpsStartsItAgain) {
    for (int i = 0; i < 4; ++i) {
        // The step index goes 0, 1, 2 and then stays at the cue's limit of 2, which gives pitches
        // 1, 2, 4 and 4. The calls are 0.25 s apart, inside the streak window.
        sounds.PlayPickUp();
        world.Step(0.25f);
    }
    world.Step(0.25f);
    world.Step(0.25f);  // 0.75 s since the last: past the streak window
    sounds.PlayPickUp();
    // Exact comparison works because these pitches are powers of two.
    EXPECT_EQ(Pitches(), (std::vector<float>{1.0f, 2.0f, 4.0f, 4.0f, 1.0f}));
    EXPECT_EQ(recorder.Calls().back().volume, 0.5f);
}

// Block n is n - 2 steps above the base. Block 8 is 6 steps of 2 semitones, a full octave, so its
// pitch is 2. Block 14 would be 12 steps but is held at the limit of 8, the pitch of block 10.
TEST_F(Sounds, FinishBlocksStepUpAWholeToneFromX2ToX10) {
    sounds.PlayFinishBlock(2);
    sounds.PlayFinishBlock(8);
    sounds.PlayFinishBlock(10);
    sounds.PlayFinishBlock(14);
    const std::vector<float> pitches = Pitches();
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_EQ(pitches[0], 1.0f);
    EXPECT_EQ(pitches[1], 2.0f);
    EXPECT_EQ(pitches[2], sounds.PitchOf(SoundEvent::FinishBlock, 8));
    EXPECT_EQ(pitches[3], pitches[2]) << "beyond the cue's steps the pitch stays";
}

TEST_F(Sounds, AMomentWithoutASoundIsSilentAndSoundOffSilencesAll) {
    sounds.Play(SoundEvent::Jump);
    // Win has no entry in the cues, and playing it is harmless.
    sounds.Play(SoundEvent::Win);
    EXPECT_TRUE(recorder.SoundsPlayed().empty());
    // The switch takes effect at once, with no step of the world in between.
    FeedbackSettings::Set(world, FeedbackSettings::SOUND_KEY, false);
    sounds.PlayPickUp();
    sounds.PlayFinishBlock(3);
    EXPECT_TRUE(recorder.SoundsPlayed().empty());
    FeedbackSettings::Set(world, FeedbackSettings::SOUND_KEY, true);
    sounds.PlayPickUp();
    // Exactly one entry: sounds asked for while the switch was off are dropped, not kept and
    // played later.
    EXPECT_EQ(recorder.SoundsPlayed(), std::vector<std::string>{"pickup"});
}

TEST_F(Sounds, TheMusicStartsOnceAndFollowsItsSwitch) {
    // Both calls come from the step in the fixture's constructor; the manager sends them once on
    // starting.
    EXPECT_EQ(Count(AudioCall::SetMasterVolumes), 1);
    EXPECT_EQ(Count(AudioCall::StartMusic), 1);
    FeedbackSettings::Set(world, FeedbackSettings::MUSIC_KEY, false);
    FeedbackSettings::Set(world, FeedbackSettings::SOUND_KEY, false);
    // Turning sound off as well must not stop the music a second time, so each switch acts only on
    // its own part.
    EXPECT_EQ(Count(AudioCall::StopMusic), 1);
    FeedbackSettings::Set(world, FeedbackSettings::MUSIC_KEY, true);
    EXPECT_EQ(Count(AudioCall::StartMusic), 2);
    // The choice is also written to the preferences, as 1 for on.
    EXPECT_EQ(world.Prefs().GetInt(FeedbackSettings::MUSIC_KEY), 1);
    // Disabling the manager stops the music even though the music switch is still on.
    sounds.SetEnabled(false);
    EXPECT_EQ(Count(AudioCall::StopMusic), 2);
}

TEST_F(Sounds, VibrationOffMutesTheHapticManager) {
    FeedbackSettings::Set(world, FeedbackSettings::VIBRATION_KEY, false);
    // The two flags are opposites: vibration off means muted.
    EXPECT_TRUE(haptics.Muted());
    FeedbackSettings::Set(world, FeedbackSettings::VIBRATION_KEY, true);
    EXPECT_FALSE(haptics.Muted());
}

// Drops every line, as a headless run drops the ports' info lines.
class DroppingSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

TEST(AudioRecorder, LongPlayKeepsTheRecentCallsOldestFirstWithoutAllocating) {
    World world;
    world.GetLog().SetSink(std::make_shared<DroppingSink>());
    RecordingAudioDevice device(world);
    const char* names[] = {"pickup", "block", "shatter"};
    // Enough calls to fill the record store three times over, with 5 more so that the end does not
    // fall on a boundary.
    constexpr std::size_t kCalls = 3 * RecordingAudioDevice::kMaxRecords + 5;
    // Read after the device is built, so only the calls themselves are measured.
    const long before = testing::AllocationCount();
    for (std::size_t i = 0; i < kCalls; ++i)
        device.PlaySound(names[i % 3], 0.5f, static_cast<float>(i));
    device.StopMusic();
    EXPECT_EQ(testing::AllocationCount(), before);
    const std::vector<AudioRecord> kept = device.Calls();
    ASSERT_EQ(kept.size(), RecordingAudioDevice::kMaxRecords);
    // the oldest kept is the sound kMaxRecords - 1 calls before the stop, then each in turn
    const std::size_t first = kCalls - kept.size() + 1;
    // The last record is the stop, so the loop leaves it out. If the limit were 100, there would
    // be 305 sounds, first would be 206, and sounds 206 to 304 plus the stop would make the 100
    // kept. The pitch equals the call number, so a lost or misplaced record shows.
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        ASSERT_EQ(kept[k].name, names[(first + k) % 3]);
        ASSERT_EQ(kept[k].pitch, static_cast<float>(first + k));
    }
    EXPECT_EQ(kept.back().call, AudioCall::StopMusic);
    EXPECT_TRUE(kept.back().name.empty());
    device.Clear();
    EXPECT_TRUE(device.Calls().empty());
    // Recording has to work again from an emptied store, wherever the earlier calls left off.
    device.PlaySound("win", 1.0f, 1.0f);
    ASSERT_EQ(device.SoundsPlayed(), std::vector<std::string>{"win"});
}

TEST(SoundStreaks, ALevelStartBeginsTheStreakAgain) {
    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    LevelManager& levels = world.CreateObject("Levels").AddComponent<LevelManager>();
    auto& sounds = world.CreateObject("Sounds").AddComponent<SoundManager>();
    sounds.cues = {{SoundEvent::PickUp, "pickup", 0.5f, 1.0f, 12.0f, 2}};
    world.Step(0.0f);
    sounds.PlayPickUp();
    world.Step(0.25f);
    sounds.PlayPickUp();
    world.Step(0.25f);
    // Only 0.25 s have passed since the second pick-up, so without the reset the third would play
    // at pitch 4 and not at 1.
    levels.StartLevel();
    sounds.PlayPickUp();  // within the streak window, yet a new level's first
    std::vector<float> pitches;
    for (const AudioRecord& r : Audio::Of(world).Recorder()->Calls())
        if (r.call == AudioCall::PlaySound) pitches.push_back(r.pitch);
    EXPECT_EQ(pitches, (std::vector<float>{1.0f, 2.0f, 1.0f}));
}

TEST(EffectsListeners, DisabledSoundAndRewardManagersLeaveNoLevelListenerBehind) {
    World world;
    LevelManager& levels = world.CreateObject("Levels").AddComponent<LevelManager>();
    auto& sounds = world.CreateObject("Sounds").AddComponent<SoundManager>();
    auto& rewards = world.CreateObject("Rewards").AddComponent<RewardMachine>();
    // Lets both managers start before they are disabled, so the zero counts below are checked
    // after a normal start.
    world.Step(0.1f);
    sounds.SetEnabled(false);
    rewards.SetEnabled(false);
    // Comparing the four counts as one list makes a failure show which event still has a listener.
    EXPECT_EQ(
        (std::vector<std::size_t>{levels.OnLevelStart.Count(), levels.OnLevelWin.Count(),
                                  levels.OnLevelLose.Count(), levels.OnLevelComplete.Count()}),
        (std::vector<std::size_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace duorun
