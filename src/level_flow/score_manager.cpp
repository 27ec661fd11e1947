/*
 * Keeps the score and lets the best score follow it: SetScore raises OnScoreChange, whose handler
 * FollowScore passes a higher score on to SetBestScore, which stores it.
 */
#include "level_flow/score_manager.h"

#include "host/content/type_registry.h"

namespace duorun {

void ScoreManager::OnCreate() {
    BehaviourSingleton<ScoreManager>::OnCreate();
    Initialize();
}

void ScoreManager::SetScore(std::int32_t value) {
    score = value;
    OnScoreChange.Raise();
}

void ScoreManager::SetBestScore(std::int32_t value) {
    if (value <= bestScore) return;
    bestScore = value;
    GetWorld().Prefs().SetInt(BEST_SCORE_KEY, value);
    OnBestScoreChange.Raise();
}

void ScoreManager::Initialize() {
    // Clearing first keeps a repeated call from adding FollowScore twice, but it drops other
    // subscribers, so they must subscribe after this.
    OnScoreChange.Clear();
    OnScoreChange.Add(this, &ScoreManager::FollowScore);
    SetBestScore(GetWorld().Prefs().GetInt(BEST_SCORE_KEY, 0));
}

void ScoreManager::FollowScore() {
    if (score > bestScore) SetBestScore(score);
}

DUORUN_REGISTER_COMPONENT(ScoreManager)

}  // namespace duorun
