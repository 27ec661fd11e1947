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
    // Of the fill tweens on one image the newest writes last in every step, so the value
    // shown is the newest one's, and the newest reads where it starts from the one before it.
    // Once the last tween has read its start, the one before it can no longer show: the last
    // writes after it in every step and runs at least as long. It is dropped here, so that
    // a mark asked every frame runs two tweens instead of one per frame of the fill time.
    if (previous_.tween.IsActive() && last_.tween.IsPlaying() && last_.tween.Elapsed() > 0.0f &&
        previous_.mark == last_.mark && previous_.seconds <= last_.seconds)
        previous_.tween.Kill();
    const Ref<Image> target(mark);
    previous_ = last_;
    last_.mark = target;
    last_.seconds = timeToFill;
    last_.tween = TweenRunner::Current()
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
