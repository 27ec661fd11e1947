/*
 * Measures a cooldown as the game clock minus a stored reset time, so nothing has to tick it each
 * frame. Reset moves that time to now, and Finish moves it back by the target.
 */
#include "effects/cooldown.h"

#include "effects/game_clock.h"

namespace duorun {

// The reset time starts at 0, not at the moment of construction: a 5 s cooldown made at clock time
// 60 is finished at once unless Reset is called first.
Cooldown::Cooldown(float targetElapsedTime, float initialTime)
    : _tagetElapsedTime(targetElapsedTime) {
    (void)initialTime;
}

bool Cooldown::_Finished() const {
    return GameClockTime() - resetTime_ + kGameClockTolerance >= _tagetElapsedTime;
}

void Cooldown::Reset() {
    resetTime_ = GameClockTime();
}

void Cooldown::Reset(float newTargetElapsedTime) {
    _tagetElapsedTime = newTargetElapsedTime;
    Reset();
}

void Cooldown::Finish() {
    resetTime_ = GameClockTime() - _tagetElapsedTime;
}

float Cooldown::GetElapsedTime() const {
    return static_cast<float>(GameClockTime() - resetTime_);
}

float Cooldown::GetTimeLeft() const {
    return static_cast<float>(_tagetElapsedTime - (GameClockTime() - resetTime_));
}

}  // namespace duorun
