// ScorePanel: the score and the best score of the score manager, counted up with a short tween
// when they change. A change during a running count re-targets the same tween from the value
// shown at that moment, so a label never jumps back.
#pragma once

#include <string>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/text/format.h"
#include "host/tween/tween.h"
#include "host/ui/text_label.h"

namespace duorun {

class ScorePanel : public Behaviour {
public:
    // Show and follow the score.
    bool updateScore = true;
    // Show and follow the best score.
    bool updateBestScore = true;
    // Count changes up with a tween instead of jumping.
    bool tweenScore = true;
    // Seconds of each count.
    float scoreTweenDuration = 0.3f;
    // The score label and its composite format ({0} is the score) / empty: not written.
    Ref<TextLabel> ScoreText;
    std::string ScoreTextFormat = "{0}";
    // The best-score label and its format ({0} is the best score) / empty: not written.
    Ref<TextLabel> BestScoreText;
    std::string BestScoreTextFormat = "Best: {0}";

    // The numbers now shown.
    int ShownScore() const { return score; }
    int ShownBestScore() const { return bestScore; }

    // Fields: the settings and labels above.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetScore(int value);
    void SetBestScore(int value);
    void UpdateScore();
    void UpdateBestScore();
    void OnScoreChange() { UpdateScore(); }
    void OnBestScoreChange() { UpdateBestScore(); }

    int score = 0;
    int bestScore = 0;
    // the labels' texts, formatted again only when they read differently
    FormatMemo scoreShown;
    FormatMemo bestScoreShown;
    // the count tweens, kept (not killed on completion) for re-targeting / empty until the
    // first count
    Tween scoreTweener;
    Tween bestScoreTweener;
};

}  // namespace duorun
