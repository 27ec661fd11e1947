// Steady endless play allocates nothing: pieces come ahead and go behind, the track grows and
// the world's origin moves back, all from memory that the first level's start set aside.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/endless_track.h"
#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "host/ports/haptics.h"
#include "level_flow/level_manager.h"
#include "support/allocation_counter.h"

namespace duorun::testing {
namespace {

using State = LevelManager::LevelStateType;

class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

class QuietAudio : public AudioDevice {
public:
    void PlaySound(std::string_view, float, float) override {}
    void StartMusic(std::string_view, float) override {}
    void StopMusic() override {}
    void SetMasterVolumes(float, float) override {}
};

class QuietHaptics : public HapticsDevice {
public:
    void Initialize() override {}
    void Release() override {}
    void Haptic(int, bool) override {}
    void Vibrate() override {}
    void DefaultVibration() override {}
};

TEST(EndlessPlay, MinutesOfPiecesAllocateNothingAfterTheFirstLevelsStart) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    World world;
    world.GetLog().SetSink(std::make_shared<NullSink>());
    // the recorders of the haptics and audio ports keep every call; a phone's devices keep
    // nothing
    Haptics::Of(world).SetDevice(std::make_unique<QuietHaptics>());
    Audio::Of(world).SetDevice(std::make_unique<QuietAudio>());
    GameSession::Options options;
    options.mode = GameSession::Mode::Endless;
    GameSession session(world, options);
    RunnerBot bot(world, RunnerBot::Options{});
    long told = 0;
    PlayNarrator narrator(world, [&](const std::string&) { ++told; });
    const float frame = 1.0f / 60.0f;
    auto step = [&] {
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
    };
    for (int i = 0; i < 600 && session.Levels().LevelState() != State::Playing; ++i) step();
    ASSERT_EQ(session.Levels().LevelState(), State::Playing);
    // The first level (a minute of play, as the program counts the endless run's levels): the
    // pieces' pools are made at its start, and the world's per-frame lists (the transforms
    // moved in a frame, the behaviours enabled in it) grow to the most a frame of this run
    // holds within its first half minute.
    for (int i = 0; i < 60 * 60; ++i) step();
    const EndlessTrack* track = world.FindFirstObjectOfType<EndlessTrack>();
    ASSERT_NE(track, nullptr);
    const auto shifts = track->Shifts();
    const long before = AllocationCount();
    long frames = 0, allocating = 0;
    // five more levels: pieces laid ahead and cleared behind, the origin moved back twice
    for (int i = 0; i < 60 * 60 * 5; ++i) {
        const long at = AllocationCount();
        step();
        ++frames;
        if (AllocationCount() != at) ++allocating;
    }
    EXPECT_EQ(session.Levels().LevelState(), State::Playing);
    EXPECT_GT(told, 100);
    EXPECT_GE(track->Shifts() - shifts, 2);
    EXPECT_EQ(AllocationCount() - before, 0) << allocating << " of " << frames << " frames";
}

}  // namespace
}  // namespace duorun::testing
