/*
 * Keeps the feedback switches as integers in the world's preferences; a change is stored first and
 * then every switch is read back and applied, so the managers follow the store.
 */
#include "effects/feedback_settings.h"

#include "effects/haptic_manager.h"
#include "effects/sound_manager.h"
#include "host/core/preferences.h"
#include "host/core/world.h"

namespace duorun {

bool FeedbackSettings::IsOn(World& world, const std::string& key) {
    return world.Prefs().GetInt(key, 1) != 0;
}

void FeedbackSettings::Set(World& world, const std::string& key, bool on) {
    world.Prefs().SetInt(key, on ? 1 : 0);
    Apply(world);
}

void FeedbackSettings::Apply(World& world) {
    // A manager that does not exist is skipped; its switch stays stored for a later Apply.
    if (SoundManager* sounds = SoundManager::Instance()) {
        sounds->SetSoundOn(IsOn(world, SOUND_KEY));
        sounds->SetMusicOn(IsOn(world, MUSIC_KEY));
    }
    if (HapticManager* haptics = HapticManager::Instance()) {
        if (IsOn(world, VIBRATION_KEY))
            haptics->UnMute();
        else
            haptics->Mute();
    }
}

}  // namespace duorun
