// The shipped level played by the bots, heard through the recording audio port: which sounds
// play, in which order and at which pitch, and that switching sound off silences them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "effects/feedback_settings.h"
#include "effects/sound_manager.h"
#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/ports/audio.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;
constexpr float kFrame = 1.0f / 60.0f;

// Runs of the same sound and pitch, written "name@pitch" or "name@pitch x count".
std::string Heard(const std::vector<AudioRecord>& calls) {
    std::string out;
    std::string last;
    int count = 0;
    auto flush = [&] {
        if (count == 0) return;
        if (!out.empty()) out += ' ';
        out += last;
        if (count > 1) out += " x" + std::to_string(count);
    };
    for (const AudioRecord& r : calls) {
        if (r.call != AudioCall::PlaySound) continue;
        char item[64];
        std::snprintf(item, sizeof item, "%s@%.3f", r.name.c_str(), r.pitch);
        if (item == last) {
            ++count;
            continue;
        }
        flush();
        last = item;
        count = 1;
    }
    flush();
    return out;
}

// Level 1 won: five streaks of pick-ups rising a semitone a step, each ending at an obstacle
// shattered by the half of its colour (two at once after the second), then the nine finish
// blocks X2 to X10 a whole tone apart, the win and the continue button.
constexpr const char* kGoodBotHears =
    "pickup@1.000 pickup@1.059 pickup@1.122 pickup@1.189 shatter@1.000 pickup@1.000 "
    "pickup@1.059 pickup@1.122 pickup@1.189 shatter@1.000 x2 pickup@1.000 "
    "pickup@1.059 pickup@1.122 pickup@1.189 pickup@1.260 shatter@1.000 pickup@1.000 "
    "pickup@1.059 pickup@1.122 pickup@1.189 shatter@1.000 pickup@1.000 pickup@1.059 "
    "pickup@1.122 pickup@1.189 pickup@1.260 pickup@1.335 shatter@1.000 block@1.000 "
    "block@1.122 block@1.260 block@1.414 block@1.587 block@1.782 block@2.000 "
    "block@2.245 block@2.520 win@1.000 button@1.000";
// Level 1 lost: the first streak, the wrong half breaking at the first obstacle, the loss
// and the continue button.
constexpr const char* kPoorBotHears =
    "pickup@1.000 pickup@1.059 pickup@1.122 pickup@1.189 break@1.000 lose@1.000 "
    "button@1.000";

struct Case {
    const char* name;
    RunnerBot::Skill skill;
    bool soundOn;
    bool musicOn;
    // the level's end, then the end screen's continue
    State ending;
    const char* heard;
};

class SoundsOfALevel : public ::testing::TestWithParam<Case> {};

TEST_P(SoundsOfALevel, RecordingPortHearsTheLevel) {
    const Case& c = GetParam();
    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    world.Prefs().SetInt(FeedbackSettings::SOUND_KEY, c.soundOn ? 1 : 0);
    world.Prefs().SetInt(FeedbackSettings::MUSIC_KEY, c.musicOn ? 1 : 0);
    GameSession session(world, GameSession::Options{});
    RunnerBot bot(world, RunnerBot::Options::For(c.skill));
    auto step = [&] {
        bot.BeforeStep();
        world.Step(kFrame);
    };
    step();
    const int frames = static_cast<int>(120.0f / kFrame);
    for (int i = 0; i < frames && session.Levels().LevelState() != c.ending; ++i) step();
    ASSERT_EQ(session.Levels().LevelState(), c.ending);
    for (int i = 0; i < frames && session.Levels().LevelState() != State::NotPlaying; ++i) step();
    ASSERT_EQ(session.Levels().LevelState(), State::NotPlaying);

    const RecordingAudioDevice& audio = *Audio::Of(world).Recorder();
    EXPECT_EQ(Heard(audio.Calls()), c.heard);
    int musicStarts = 0;
    for (const AudioRecord& r : audio.Calls())
        if (r.call == AudioCall::StartMusic) ++musicStarts;
    EXPECT_EQ(musicStarts, c.musicOn ? 1 : 0) << "the music loop starts once and keeps playing";
}

INSTANTIATE_TEST_SUITE_P(
    BotsPlayLevelOne, SoundsOfALevel,
    ::testing::Values(
        Case{"GoodBotWins", RunnerBot::Skill::Good, true, true, State::Won, kGoodBotHears},
        Case{"PoorBotLoses", RunnerBot::Skill::Poor, true, true, State::Lost, kPoorBotHears},
        Case{"GoodBotWinsSoundOff", RunnerBot::Skill::Good, false, true, State::Won, ""},
        Case{"PoorBotLosesSoundAndMusicOff", RunnerBot::Skill::Poor, false, false, State::Lost,
             ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace duorun
