// StageProgressSlider: the level progress as a row of stage marks that fill one by one. The
// fill is kept as a whole percentage; a stage counts as done once the percentage reaches its
// share (100 / stagesCount, in whole numbers).
#pragma once

#include <vector>

#include "host/core/ref.h"
#include "ui/progress_slider_base.h"
#include "ui/stage_indicator_behaviour.h"

namespace duorun {

class StageProgressSlider : public ProgressSliderBase {
public:
    // Seconds of one mark's fill tween.
    float markFillTime = 0.25f;

    int StagesCount() const { return stagesCount; }
    // The marks in use, left to right.
    const std::vector<Ref<StageIndicatorBehaviour>>& Indicators() const { return indicators; }

    // The fill as a percentage, 0 to 100.
    float Fill() const { return static_cast<float>(fill); }
    // Takes a fraction: clamped to 0..1, times 100, rounded to the nearest whole number (halves
    // to the even one); then fills the marks of the completed stages.
    void SetFill(float value);

    // A new stage count: the marks are collected again and the completed ones filled.
    void SetStages(int newStagesCount);
    // Fills every mark of a completed stage; marks are never emptied here. The flag has no
    // effect.
    void OnProgressChanged(bool immdediate = false);
    // Collects the marks under the display, ordered by their x position, keeps the first
    // stagesCount of them (activated and tweened empty) and deactivates the rest.
    void Initialize() override;

    // Fields: stagesCount, markFillTime, indicators.
    void Reflect(Fields& fields) override;

private:
    // 100 / stagesCount in whole numbers / 0 for no stages.
    int GetFillStep() const;

    int stagesCount = 3;
    std::vector<Ref<StageIndicatorBehaviour>> indicators;
    // the marks found by Initialize, kept for the next level's
    std::vector<StageIndicatorBehaviour*> found_;
    // percent, 0 to 100
    int fill = 0;
};

}  // namespace duorun
