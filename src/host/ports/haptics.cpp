#include "host/ports/haptics.h"

#include <algorithm>
#include <cstdio>

#include "host/core/world.h"

namespace duorun {

void RecordingHapticsDevice::Initialize() {
    Record(HapticsCall::Initialize, -1, false, "Haptics: initialize");
}

void RecordingHapticsDevice::Release() {
    Record(HapticsCall::Release, -1, false, "Haptics: release");
}

void RecordingHapticsDevice::Haptic(int kind, bool fallbackToVibrate) {
    char line[64];
    std::snprintf(line, sizeof line, "Haptics: haptic %d, fallback %s", kind,
                  fallbackToVibrate ? "on" : "off");
    Record(HapticsCall::Haptic, kind, fallbackToVibrate, line);
}

void RecordingHapticsDevice::Vibrate() {
    Record(HapticsCall::Vibrate, -1, false, "Haptics: vibrate");
}

void RecordingHapticsDevice::DefaultVibration() {
    Record(HapticsCall::DefaultVibration, -1, false, "Haptics: default vibration");
}

int RecordingHapticsDevice::Count(HapticsCall call) const {
    return static_cast<int>(std::count_if(
        calls_.begin(), calls_.end(), [call](const HapticsRecord& r) { return r.call == call; }));
}

int RecordingHapticsDevice::CountHaptics(int kind) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [kind](const HapticsRecord& r) {
            return r.call == HapticsCall::Haptic && r.kind == kind;
        }));
}

void RecordingHapticsDevice::Record(HapticsCall call, int kind, bool fallbackToVibrate,
                                    const char* line) {
    calls_.push_back({call, kind, fallbackToVibrate, world_.GetTime().TimeSinceStart()});
    world_.GetLog().Info(line);
}

Haptics& Haptics::Of(World& world) {
    return world.Get<Haptics>();
}

}  // namespace duorun
