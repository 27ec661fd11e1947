/*
 * Passes haptic requests on to the world's haptics device, which is initialised on creation and
 * released on disable. Typed pulses and plain vibrations share one time checkpoint, so either kind
 * holds back the other until the minimum interval has passed.
 */
#include "effects/haptic_manager.h"

#include "effects/game_clock.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/ports/haptics.h"

namespace duorun {

void HapticManager::Reflect(Fields& f) {
    f("minTimeBetweenHaptic", minTimeBetweenHaptic);
}

void HapticManager::OnCreate() {
    BehaviourSingleton<HapticManager>::OnCreate();
    Haptics::Of(GetWorld()).Device().Initialize();
}

void HapticManager::OnDisable() {
    Haptics::Of(GetWorld()).Device().Release();
}

void HapticManager::Vibrate(HapticKind hapticType) {
    // Tested before the slot is taken, so a muted request does not use up the interval and block a
    // TriggerVibrate that follows it.
    if (muted_) return;
    if (!TakeIntervalSlot()) return;
    Haptics::Of(GetWorld()).Device().Haptic(static_cast<int>(hapticType), false);
}

void HapticManager::TriggerVibrate() {
    if (!TakeIntervalSlot()) return;
    Haptics::Of(GetWorld()).Device().Vibrate();
}

void HapticManager::TriggerDefault() {
    Haptics::Of(GetWorld()).Device().DefaultVibration();
}

bool HapticManager::TakeIntervalSlot() {
    const double now = GetWorld().GetTime().TimeSinceStart();
    // With an interval of 0.1 and the last pulse at 3.0, a request at 3.05 is dropped and one at
    // 3.1 passes. A dropped request leaves the checkpoint alone, so a stream of requests cannot
    // keep pushing the next pulse back.
    if (now - hapticFeedbackCooldownTimeCheckpoint + kGameClockTolerance < minTimeBetweenHaptic)
        return false;
    hapticFeedbackCooldownTimeCheckpoint = now;
    return true;
}

DUORUN_REGISTER_COMPONENT(HapticManager)

}  // namespace duorun
