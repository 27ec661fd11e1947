// HapticManager: sends haptic pulses to the phone, at most one per minimum interval of game
// time, and can be muted. Pulses go through the world's haptics device (host/haptics.h).
#pragma once

#include <limits>
#include <string_view>

#include "effects/haptic_kind.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class HapticManager : public BehaviourSingleton<HapticManager> {
public:
    // Minimum game time, in seconds, between two pulses. Set in the editor.
    float minTimeBetweenHaptic = 0.1f;

    bool Muted() const { return muted_; }
    void Mute() { muted_ = true; }
    void UnMute() { muted_ = false; }
    void ToggleMute() { muted_ = !muted_; }

    // A pulse of `hapticType`, unless muted or inside the minimum interval; a dropped
    // request is not queued.
    void Vibrate(HapticKind hapticType);
    void TriggerSelection() { Vibrate(HapticKind::Selection); }
    void TriggerSuccess() { Vibrate(HapticKind::Success); }
    void TriggerWarning() { Vibrate(HapticKind::Warning); }
    void TriggerFailure() { Vibrate(HapticKind::Failure); }
    void TriggerLightImpact() { Vibrate(HapticKind::LightImpact); }
    void TriggerMediumImpact() { Vibrate(HapticKind::MediumImpact); }
    void TriggerHeavyImpact() { Vibrate(HapticKind::HeavyImpact); }
    // A plain vibration; ignores the mute but keeps to the minimum interval.
    void TriggerVibrate();
    // The device's default vibration at once: ignores the mute and the interval, and does not
    // count as a pulse for the interval.
    void TriggerDefault();
    // Kept for callers that stop feedback; there is nothing to stop.
    void Cancel() {}

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    // Whether the interval since the last pulse has passed; if so, marks now as the last.
    bool TakeIntervalSlot();

    bool muted_ = false;
    // game time of the last pulse sent; the start value (the most negative float) lets the
    // first pulse through. Kept in double like the clock, so that an interval measured
    // late in a run is as exact as one measured early.
    double hapticFeedbackCooldownTimeCheckpoint = std::numeric_limits<float>::lowest();
};

}  // namespace duorun
