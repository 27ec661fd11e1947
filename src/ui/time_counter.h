// TimeCounter: a level timer in minutes and seconds that counts up, or down to 0 where it
// stops by itself. With syncTimerWithLevelPlayBack it follows the level: reset on level init,
// started on level start, stopped on win and loss.
#pragma once

#include <string>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/text/format.h"
#include "host/ui/text_label.h"

namespace duorun {

class TimeCounter : public Behaviour {
public:
    // Follow the level events by itself.
    bool syncTimerWithLevelPlayBack = false;
    // Composite format of the time: {0} whole minutes, {1} the remaining seconds.
    std::string format = "{0:0}:{1:00}";
    // Count down (and stop at 0) instead of up.
    bool countDown = false;
    // Seconds after a reset.
    float defaultTimeInSeconds = 0.0f;
    // The timer label / empty: not written.
    Ref<TextLabel> counter;

    float GetSeconds() const { return seconds; }
    bool IsCounting() const { return isCounting; }
    // Back to defaultTimeInSeconds, shown at once; a running timer keeps running.
    void ResetTimer();
    // Runs from where it stands (or from `startTimeInSeconds`); the next frame shows it.
    void StartTimer();
    void StartTimer(float startTimeInSeconds);
    void StopTimer();

    // Fields: syncTimerWithLevelPlayBack, format, countDown, defaultTimeInSeconds, counter.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // The label: "-" for a negative time, else one space, then the formatted time.
    void UpdateCounter();

    float seconds = 0.0f;
    bool isCounting = false;
    // the formatted time, built again only when it reads differently
    FormatMemo shown;
};

}  // namespace duorun
