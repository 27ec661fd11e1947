/*
 * Turns moments of play into calls on the audio device: an event selects a cue, and a step count
 * raises that cue's pitch. Level events trigger the win and lose sounds and restart the pick-up
 * streak. A flag records whether the music loop runs, so the device hears only of changes.
 */
#include "effects/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "effects/feedback_settings.h"
#include "effects/game_clock.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/ports/audio.h"
#include "level_flow/level_manager.h"

namespace duorun {

void SoundCue::Reflect(Fields& f) {
    f("Event", Event);
    f("Sound", Sound);
    f("Volume", Volume);
    f("Pitch", Pitch);
    f("SemitonesPerStep", SemitonesPerStep);
    f("MaxSteps", MaxSteps);
}

void SoundManager::Reflect(Fields& f) {
    f("cues", cues);
    f("music", music);
    f("musicVolume", musicVolume);
    f("soundMasterVolume", soundMasterVolume);
    f("musicMasterVolume", musicMasterVolume);
    f("streakWindow", streakWindow);
}

void SoundManager::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelWin.Add(this, &SoundManager::HandleWin);
        levels->OnLevelLose.Add(this, &SoundManager::HandleLose);
        levels->OnLevelStart.Add(this, &SoundManager::HandleLevelStart);
    }
}

void SoundManager::OnStart() {
    Audio::Of(GetWorld()).Device().SetMasterVolumes(soundMasterVolume, musicMasterVolume);
    // The player's switches, music among them, come from the preferences.
    FeedbackSettings::Apply(GetWorld());
}

void SoundManager::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelWin.Remove(this, &SoundManager::HandleWin);
        levels->OnLevelLose.Remove(this, &SoundManager::HandleLose);
        levels->OnLevelStart.Remove(this, &SoundManager::HandleLevelStart);
    }
    // Clearing only the playing flag keeps the player's choice in musicOn_ and lets a later
    // SetMusicOn(true) start the loop again.
    if (musicPlaying_) Audio::Of(GetWorld()).Device().StopMusic();
    musicPlaying_ = false;
}

void SoundManager::SetMusicOn(bool on) {
    musicOn_ = on;
    AudioDevice& device = Audio::Of(GetWorld()).Device();
    const bool play = on && !music.empty();
    // FeedbackSettings::Apply calls this on every switch change, so a loop already running must
    // not be restarted.
    if (play && !musicPlaying_) device.StartMusic(music, musicVolume);
    if (!play && musicPlaying_) device.StopMusic();
    musicPlaying_ = play;
}

const SoundCue* SoundManager::CueOf(SoundEvent event) const {
    for (const SoundCue& cue : cues)
        if (cue.Event == event) return &cue;
    return nullptr;
}

float SoundManager::PitchOf(SoundEvent event, int step) const {
    const SoundCue* cue = CueOf(event);
    if (!cue) return 0.0f;
    // The inner max keeps the bounds in order for a negative MaxSteps, which std::clamp requires.
    const int steps = std::clamp(step, 0, std::max(cue->MaxSteps, 0));
    // Twelve semitones double the pitch: Pitch 1, 2 semitones per step and 6 steps give 2^(12/12)
    // = 2.
    return cue->Pitch * std::exp2(static_cast<float>(steps) * cue->SemitonesPerStep / 12.0f);
}

void SoundManager::Play(SoundEvent event, int step) {
    if (!soundOn_) return;
    const SoundCue* cue = CueOf(event);
    if (!cue || cue->Sound.empty()) return;
    Audio::Of(GetWorld()).Device().PlaySound(cue->Sound, cue->Volume, PitchOf(event, step));
}

void SoundManager::PlayPickUp() {
    const double now = GetWorld().GetTime().TimeSinceStart();
    // The tolerance keeps a pick-up exactly 0.6 s after the last in a 0.6 s streak despite
    // rounding.
    if (now - lastPickUp_ > static_cast<double>(streakWindow) + kGameClockTolerance) streak_ = 0;
    lastPickUp_ = now;
    Play(SoundEvent::PickUp, streak_);
    // Counts even when sound is off, as Play returns silently.
    ++streak_;
}

void SoundManager::PlayFinishBlock(int multiplier) {
    // Factor 2 plays at the cue's base pitch, factor 10 at step 8; PitchOf clamps lower factors to
    // step 0.
    Play(SoundEvent::FinishBlock, multiplier - 2);
}

DUORUN_REGISTER_COMPONENT(SoundManager)

}  // namespace duorun
