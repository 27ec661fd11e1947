// FeedbackSettings: the player's switches for sound, music and vibration, kept in the
// preferences store (1 on, 0 off; on when never set) and applied to the sound manager and the
// haptic manager as soon as they change.
#pragma once

#include <string>

namespace duorun {

class World;

struct FeedbackSettings {
    static inline const std::string SOUND_KEY = "SoundOn";
    static inline const std::string MUSIC_KEY = "MusicOn";
    static inline const std::string VIBRATION_KEY = "VibrationOn";

    // The stored switch under `key` / true when none is stored.
    static bool IsOn(World& world, const std::string& key);
    // Stores the switch and applies every switch at once.
    static void Set(World& world, const std::string& key, bool on);
    // Hands the stored switches to the managers that are there.
    static void Apply(World& world);
};

}  // namespace duorun
