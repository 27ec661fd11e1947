/*
 * Shows two numbers from the score manager and follows its change events while enabled. Enabling
 * copies the current values, then subscribes; later events reach UpdateScore or UpdateBestScore,
 * which write directly or run a count tween. Both ways end in SetScore and SetBestScore, whose
 * stored numbers are also where the next count starts.
 */
#include "ui/score_panel.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/text/format.h"
#include "host/tween/runner.h"
#include "level_flow/score_manager.h"

namespace duorun {

void ScorePanel::Reflect(Fields& f) {
    f("updateScore", updateScore);
    f("updateBestScore", updateBestScore);
    f("tweenScore", tweenScore);
    f("scoreTweenDuration", scoreTweenDuration);
    f("ScoreText", ScoreText);
    f("ScoreTextFormat", ScoreTextFormat);
    f("BestScoreText", BestScoreText);
    f("BestScoreTextFormat", BestScoreTextFormat);
}

void ScorePanel::OnEnable() {
    ScoreManager* scores = ScoreManager::Instance();
    if (!scores) return;
    if (updateScore) {
        SetScore(scores->Score());
        scores->OnScoreChange.Add(this, &ScorePanel::OnScoreChange);
    }
    if (updateBestScore) {
        SetBestScore(scores->BestScore());
        scores->OnBestScoreChange.Add(this, &ScorePanel::OnBestScoreChange);
    }
}

void ScorePanel::OnDisable() {
    ScoreManager* scores = ScoreManager::Instance();
    if (!scores) return;
    // The two flags decide what is removed, so they have to keep the values they had in OnEnable
    // for each subscription to be undone.
    if (updateScore) scores->OnScoreChange.Remove(this, &ScorePanel::OnScoreChange);
    if (updateBestScore) scores->OnBestScoreChange.Remove(this, &ScorePanel::OnBestScoreChange);
}

namespace {

// Written only when it reads differently: the count-up shows each number for several frames.
void Show(TextLabel& label, const std::string& text) {
    if (label.Text() != text) label.SetText(text);
}

}  // namespace

void ScorePanel::SetScore(int value) {
    // Stored even when there is no label, because the tween reads its start from here.
    score = value;
    if (TextLabel* label = ScoreText.Get()) Show(*label, scoreShown.Text(ScoreTextFormat, value));
}

void ScorePanel::SetBestScore(int value) {
    bestScore = value;
    if (TextLabel* label = BestScoreText.Get())
        Show(*label, bestScoreShown.Text(BestScoreTextFormat, value));
}

void ScorePanel::UpdateScore() {
    const ScoreManager* scores = ScoreManager::Instance();
    if (!scores) return;
    // Without tweening, either event refreshes both numbers.
    if (!tweenScore) {
        SetScore(scores->Score());
        SetBestScore(scores->BestScore());
    } else if (scoreTweener.IsActive()) {
        // If 40 is shown on the way to 100 and the score becomes 150, the tween gets 40 as its
        // start, 150 as its end and the full duration again.
        scoreTweener.ChangeValues(score, scores->Score(), scoreTweenDuration);
    } else {
        // Turning auto-kill off keeps the finished tween for the branch above to reuse. The
        // lambdas capture this, so the tween is bound to the panel.
        scoreTweener = TweenRunner::Current()
                           .Int([this] { return score; }, [this](int v) { SetScore(v); },
                                scores->Score(), scoreTweenDuration)
                           .SetAutoKill(false)
                           .BindTo(this);
    }
}

void ScorePanel::UpdateBestScore() {
    const ScoreManager* scores = ScoreManager::Instance();
    if (!scores) return;
    if (!tweenScore) {
        SetScore(scores->Score());
        SetBestScore(scores->BestScore());
    } else if (bestScoreTweener.IsActive()) {
        bestScoreTweener.ChangeValues(bestScore, scores->BestScore(), scoreTweenDuration);
    } else {
        // Uses a tween of its own, so the two counts can run at the same time.
        bestScoreTweener =
            TweenRunner::Current()
                .Int([this] { return bestScore; }, [this](int v) { SetBestScore(v); },
                     scores->BestScore(), scoreTweenDuration)
                .SetAutoKill(false)
                .BindTo(this);
    }
}

DUORUN_REGISTER_COMPONENT(ScorePanel)

}  // namespace duorun
