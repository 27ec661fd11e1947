// ScoreManager: the score of the current run and the best score ever reached, which is
// kept in the preferences store.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/event.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class ScoreManager : public BehaviourSingleton<ScoreManager> {
public:
    static inline const std::string BEST_SCORE_KEY = "BestScore";

    // Raised after every write of the score, changed or not.
    Event<> OnScoreChange;
    // Raised after every accepted raise of the best score.
    Event<> OnBestScoreChange;

    std::int32_t Score() const { return score; }
    void SetScore(std::int32_t value);
    std::int32_t BestScore() const { return bestScore; }
    // Accepted only above the current best; then stored under "BestScore" and announced.
    void SetBestScore(std::int32_t value);

    // Makes the best-score updater the only subscriber of OnScoreChange, then takes the
    // stored best score if it is higher.
    void Initialize();

protected:
    void OnCreate() override;

private:
    void FollowScore();

    std::int32_t score = 0;
    std::int32_t bestScore = 0;
};

}  // namespace duorun
