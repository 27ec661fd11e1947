/*
 * Keeps one running time in seconds and writes it to a label as minutes and seconds. Enabling
 * shows the default time and, when synced, hooks the reset, start and stop methods to the level
 * events; disabling unhooks the same ones. OnUpdate alone moves the time on, while isCounting is
 * set; stopping just clears that flag and keeps the time reached.
 */
#include "ui/time_counter.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/text/format.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

using StartNow = void (TimeCounter::*)();

}  // namespace

void TimeCounter::Reflect(Fields& f) {
    f("syncTimerWithLevelPlayBack", syncTimerWithLevelPlayBack);
    f("format", format);
    f("countDown", countDown);
    f("defaultTimeInSeconds", defaultTimeInSeconds);
    f("counter", counter);
}

void TimeCounter::OnEnable() {
    seconds = defaultTimeInSeconds;
    UpdateCounter();
    if (!syncTimerWithLevelPlayBack) return;
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelInit.Add(this, &TimeCounter::ResetTimer);
        // StartTimer is overloaded, so the cast picks the form without arguments, which leaves the
        // seconds as they are; OnDisable has to name the same form to take it off.
        levels->OnLevelStart.Add(this, static_cast<StartNow>(&TimeCounter::StartTimer));
        levels->OnLevelWin.Add(this, &TimeCounter::StopTimer);
        levels->OnLevelLose.Add(this, &TimeCounter::StopTimer);
    }
}

void TimeCounter::OnDisable() {
    if (!syncTimerWithLevelPlayBack) return;
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelInit.Remove(this, &TimeCounter::ResetTimer);
        levels->OnLevelStart.Remove(this, static_cast<StartNow>(&TimeCounter::StartTimer));
        levels->OnLevelWin.Remove(this, &TimeCounter::StopTimer);
        levels->OnLevelLose.Remove(this, &TimeCounter::StopTimer);
    }
}

void TimeCounter::ResetTimer() {
    seconds = defaultTimeInSeconds;
    UpdateCounter();
}

void TimeCounter::StartTimer() {
    isCounting = true;
}

void TimeCounter::StartTimer(float startTimeInSeconds) {
    seconds = startTimeInSeconds;
    isCounting = true;
}

void TimeCounter::StopTimer() {
    isCounting = false;
}

void TimeCounter::OnUpdate() {
    if (!isCounting) return;
    const float step = GetWorld().GetTime().DeltaTime();
    if (countDown) {
        seconds -= step;
        // With 0.01 s left and a step of 0.02 s the time falls to -0.01, so it is set to 0 and the
        // count stops; UpdateCounter below still shows that 0.
        if (seconds < 0.0f) {
            seconds = 0.0f;
            isCounting = false;
        }
    } else {
        seconds += step;
    }
    UpdateCounter();
}

void TimeCounter::UpdateCounter() {
    const float magnitude = std::fabs(seconds);
    // Whole minutes as an integer; a time too long for one (or not a number) shows the largest.
    constexpr float kMostMinutes = 9.0e18f;
    const float wholeMinutes = std::floor(magnitude / 60.0f);
    // For 125 s this gives 2 minutes and a rest of 5 s. The size test comes before the cast
    // because converting a float that does not fit the integer is undefined.
    const std::int64_t minutes =
        wholeMinutes < kMostMinutes ? static_cast<std::int64_t>(wholeMinutes) : INT64_MAX;
    const float rest = magnitude - static_cast<float>(minutes) * 60.0f;
    // The sign's place and the formatted time (formatted, and a malformed format told, with
    // no label too), put together without a second format.
    const std::string& time = shown.Text(format, minutes, rest);
    TextLabel* label = counter.Get();
    if (!label) return;
    const char sign = seconds < 0.0f ? '-' : ' ';
    // The label holds one sign character more than the time: in the default format 125 s reads as
    // a space and then 2:05.
    const std::string& now = label->Text();
    // Written only when it reads differently: most frames it does not.
    if (now.size() == time.size() + 1 && now[0] == sign && now.compare(1, time.size(), time) == 0)
        return;
    std::string text(1, sign);
    text += time;
    label->SetText(std::move(text));
}

DUORUN_REGISTER_COMPONENT(TimeCounter)

}  // namespace duorun
