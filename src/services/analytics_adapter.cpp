/*
 * Turns the level manager's start, win and lose events into analytics reports. The start handler
 * records the game time that the finish report later subtracts, so a start has to come first for
 * the duration to be meaningful. Both reports rebuild the same parameter list before passing it to
 * the client.
 */
#include "services/analytics_adapter.h"

#include <cmath>
#include <cstdint>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "level_flow/level_manager.h"

namespace duorun {

void AnalyticsAdapter::Reflect(Fields& f) {
    f("startTimeInSeconds", startTimeInSeconds);
}

// OnDisable mirrors these three registrations; one added here needs its counterpart there.
void AnalyticsAdapter::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStart.Add(this, &AnalyticsAdapter::ReportLevelStart);
        levels->OnLevelWin.Add(this, &AnalyticsAdapter::WinLevel);
        levels->OnLevelLose.Add(this, &AnalyticsAdapter::LoseLevel);
    }
}

void AnalyticsAdapter::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStart.Remove(this, &AnalyticsAdapter::ReportLevelStart);
        levels->OnLevelWin.Remove(this, &AnalyticsAdapter::WinLevel);
        levels->OnLevelLose.Remove(this, &AnalyticsAdapter::LoseLevel);
    }
}

void AnalyticsAdapter::ReportLevelStart() {
    const LevelManager* levels = LevelManager::Instance();
    startTimeInSeconds = static_cast<float>(GetWorld().GetTime().TimeSinceStart());
    eventParameters.clear();
    // Level 0 stands for an absent level manager.
    eventParameters.push_back({"level", std::int32_t{levels ? levels->Level() : 0}});
    Analytics::Of(GetWorld()).Client().Report(kLevelStartEvent, eventParameters);
}

void AnalyticsAdapter::ReportLevelFinish(bool win) {
    const LevelManager* levels = LevelManager::Instance();
    // Without this the finish report would also carry the parameters of the report before it.
    eventParameters.clear();
    eventParameters.push_back({"level", std::int32_t{levels ? levels->Level() : 0}});
    eventParameters.push_back({"result", std::string(win ? "win" : "lose")});
    // Whole seconds of the game clock (as the game's float), less the start, which is not cut.
    const float now = static_cast<float>(GetWorld().GetTime().TimeSinceStart());
    // A start at 10.5 and a finish at 25.9 give 25 - 10.5 = 14.5.
    eventParameters.push_back({"time", std::trunc(now) - startTimeInSeconds});
    // Halves go to the even neighbour (the default rounding mode).
    const float progress = levels ? levels->Progress() : 0.0f;
    // A progress of 0.625 becomes 62.5 and is reported as 62. Nothing is clamped here, so 1.02 is
    // reported as 102.
    eventParameters.push_back(
        {"progress", static_cast<std::int32_t>(std::nearbyint(progress * 100.0f))});
    Analytics::Of(GetWorld()).Client().Report(kLevelFinishEvent, eventParameters);
}

DUORUN_REGISTER_COMPONENT(AnalyticsAdapter)

}  // namespace duorun
