// SoundManager: plays the game's sounds and its music through the world's audio device
// (host/ports/audio.h). Which sound each moment of play makes, how loud and at what pitch, is
// content: the manager's `cues`. Sounds and music can each be switched off (the player's
// settings, feedback_settings.h); a switched-off sound reaches the device not at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/reflect.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

// The moments of play that make a sound.
enum class SoundEvent : std::int32_t {
    // a pick-up collected; steps up along a streak of pick-ups
    PickUp = 0,
    // an obstacle met by the half of its colour, shattering
    Shatter = 1,
    // an obstacle met by the other half: the body breaks
    Break = 2,
    // a trampoline throws the body into a jump
    Jump = 3,
    // a finish block hit; steps up from X2 to X10
    FinishBlock = 4,
    Win = 5,
    Lose = 6,
    // a button of the screens pressed
    Button = 7,
};
constexpr auto EnumNames(SoundEvent) {
    return std::to_array<EnumEntry<SoundEvent>>({{"PickUp", SoundEvent::PickUp},
                                                 {"Shatter", SoundEvent::Shatter},
                                                 {"Break", SoundEvent::Break},
                                                 {"Jump", SoundEvent::Jump},
                                                 {"FinishBlock", SoundEvent::FinishBlock},
                                                 {"Win", SoundEvent::Win},
                                                 {"Lose", SoundEvent::Lose},
                                                 {"Button", SoundEvent::Button}});
}

// What one moment of play sounds like.
struct SoundCue {
    SoundEvent Event = SoundEvent::PickUp;
    // the sound's name (its file in data/sounds without the extension) / empty: silent
    std::string Sound;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    // semitones the pitch rises per step (a pick-up's place in its streak, a finish block's
    // factor above 2) / 0: every step sounds alike
    float SemitonesPerStep = 0.0f;
    // the highest step that still rises; later steps sound as this one
    std::int32_t MaxSteps = 0;

    void Reflect(Fields& fields);
};

class SoundManager : public BehaviourSingleton<SoundManager> {
public:
    // Content: the cues, looked up by event (the first cue of an event counts).
    std::vector<SoundCue> cues;
    // the music loop / empty: no music
    std::string music;
    float musicVolume = 1.0f;
    // master volumes handed to the device
    float soundMasterVolume = 1.0f;
    float musicMasterVolume = 1.0f;
    // a pick-up within this many seconds of game time after the last one continues its streak
    float streakWindow = 0.6f;

    // Plays the cue of `event` at `step` (clamped to the cue's MaxSteps), unless sound is off.
    void Play(SoundEvent event, int step = 0);
    // A pick-up: the step is its place in the current streak.
    void PlayPickUp();
    // A finish block of factor `multiplier` (2 to 10): the step is multiplier - 2.
    void PlayFinishBlock(int multiplier);

    bool SoundOn() const { return soundOn_; }
    bool MusicOn() const { return musicOn_; }
    // Switch sound and music on or off at once; music starts or stops.
    void SetSoundOn(bool on) { soundOn_ = on; }
    void SetMusicOn(bool on);

    // The pitch of `event` at `step`: Pitch × 2^(min(step, MaxSteps) × SemitonesPerStep / 12),
    // computed in float / 0 when the event has no cue.
    float PitchOf(SoundEvent event, int step) const;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    const SoundCue* CueOf(SoundEvent event) const;
    void HandleWin() { Play(SoundEvent::Win); }
    void HandleLose() { Play(SoundEvent::Lose); }
    void HandleLevelStart() { streak_ = 0; }

    bool soundOn_ = true;
    bool musicOn_ = true;
    // the music loop is playing on the device
    bool musicPlaying_ = false;
    // pick-ups in the current streak so far / 0: none yet
    int streak_ = 0;
    // game time of the last pick-up / the most negative double: none yet
    double lastPickUp_ = -1e300;
};

}  // namespace duorun
