#include "ui/stage_progress_slider.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"

namespace duorun {

void StageProgressSlider::Reflect(Fields& f) {
    f("stagesCount", stagesCount);
    f("markFillTime", markFillTime);
    f("indicators", indicators);
}

int StageProgressSlider::GetFillStep() const {
    // Whole division: 3 stages give a step of 33, so the third mark fills from 99. Above 100
    // stages the step is 0 and no mark fills.
    return stagesCount == 0 ? 0 : 100 / stagesCount;
}

void StageProgressSlider::SetFill(float value) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    fill = static_cast<int>(std::nearbyint(math::Clamp01NanAsZero(value) * 100.0f));
    OnProgressChanged(false);
}

void StageProgressSlider::OnProgressChanged(bool immdediate) {
    (void)immdediate;
    const int step = GetFillStep();
    const int completed = step == 0 ? 0 : fill / step;
    if (completed <= 0) return;
    // Rounded-down steps can overshoot: 40 stages give a step of 2, so a fill of 100 counts 50
    // stages, capped here to the marks present.
    const std::size_t count = std::min(static_cast<std::size_t>(completed), indicators.size());
    for (std::size_t i = 0; i < count; ++i)
        if (StageIndicatorBehaviour* mark = indicators[i].Get())
            mark->UpdateFillValue(1.0f, markFillTime, false);
}

void StageProgressSlider::Initialize() {
    // Into a kept list, sorted by x in place, marks at the same x kept in hierarchy order (a
    // stable sort that needs no room of its own): done at every level's start, it allocates
    // nothing once the marks have been found once.
    std::vector<StageIndicatorBehaviour*>& found = found_;
    found.clear();
    GetGameObject().GetComponentsInChildren(found, true);
    for (std::size_t i = 1; i < found.size(); ++i) {
        StageIndicatorBehaviour* mark = found[i];
        const float x = mark->GetTransform().Position().x;
        std::size_t j = i;
        for (; j > 0 && x < found[j - 1]->GetTransform().Position().x; --j) found[j] = found[j - 1];
        found[j] = mark;
    }
    indicators.assign(found.begin(), found.end());
    for (std::size_t i = indicators.size(); i-- > 0;) {
        StageIndicatorBehaviour* mark = indicators[i].Get();
        if (!mark) continue;
        if (static_cast<long long>(i) < stagesCount) {
            if (!mark->GetGameObject().ActiveSelf()) mark->GetGameObject().SetActive(true);
            mark->UpdateFillValue(0.0f, markFillTime, false);
        } else {
            mark->GetGameObject().SetActive(false);
            indicators.erase(indicators.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void StageProgressSlider::SetStages(int newStagesCount) {
    stagesCount = newStagesCount;
    // Must precede the progress update: it asks the kept marks to empty, and the later request to
    // fill completed ones is the one that shows.
    Initialize();
    OnProgressChanged(true);
}

DUORUN_REGISTER_COMPONENT(StageProgressSlider)

}  // namespace duorun
