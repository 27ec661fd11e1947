// AnalyticsAdapter: prepares the parameters of a level-start and a level-finish report and
// hands each report to the world's analytics client (host/ports/analytics.h) as "level_start"
// and "level_finish".
#pragma once

#include "host/ports/analytics.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class AnalyticsAdapter : public BehaviourSingleton<AnalyticsAdapter> {
public:
    // Room for a finish report's parameters, so that reporting allocates nothing.
    AnalyticsAdapter() { eventParameters.reserve(4); }

    static constexpr std::string_view kLevelStartEvent = "level_start";
    static constexpr std::string_view kLevelFinishEvent = "level_finish";

    // Game time at the last level start; 0 before the first.
    float startTimeInSeconds = 0.0f;
    // The parameters of the latest report, in the order they were added: "level"; then, for a
    // finish, "result", "time" and "progress".
    AnalyticsParameters eventParameters;

    void Reflect(Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReportLevelStart();
    void ReportLevelFinish(bool win);
    void WinLevel() { ReportLevelFinish(true); }
    void LoseLevel() { ReportLevelFinish(false); }
};

}  // namespace duorun
