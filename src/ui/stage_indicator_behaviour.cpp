#include "ui/stage_indicator_behaviour.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/tween/runner.h"

namespace duorun {

void StageIndicatorBehaviour::Reflect(Fields& f) {
    f("stageCompletionMark", stageCompletionMark);
    f("background", background);
}

bool StageIndicatorBehaviour::IsComplete() const {
    const Image* mark = stageCompletionMark.Get();
    return mark && mark->Enabled();
}

void StageIndicatorBehaviour::OnEnable() {
    if (Image* mark = stageCompletionMark.Get()) {
        mark->SetFillAmount(0.0f);
        mark->SetEnabled(false);
    }
}

void StageIndicatorBehaviour::UpdateFillValue(float fillValue, float timeToFill, bool immdeiate) {
    (void)immdeiate;
    Image* mark = stageCompletionMark.Get();
    if (!mark) return;
    if (!mark->Enabled()) mark->SetEnabled(true);
    const Ref<Image> target(mark);
    TweenRunner::Current()
        .Float(
            [target] {
                const Image* m = target.Get();
                return m ? m->FillAmount() : 0.0f;
            },
            [target](float v) {
                if (Image* m = target.Get()) m->SetFillAmount(v);
            },
            fillValue, timeToFill)
        .BindTo(mark);
}

DUORUN_REGISTER_COMPONENT(StageIndicatorBehaviour)

}  // namespace duorun
