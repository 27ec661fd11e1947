/*
 * Switches an overlay's pointer flags, then sets or fades its alpha.
 */
#include "ui/overlay_group.h"

#include "host/tween/runner.h"
#include "host/ui/canvas_group.h"

namespace duorun {

void ShowOverlay(CanvasGroup& group, bool show, float seconds, bool takesPointers) {
    const bool pointers = show && takesPointers;
    group.SetInteractable(pointers);
    group.SetBlocksRaycasts(pointers);
    TweenRunner& tweens = TweenRunner::Current();
    // Comes before the early return below, or a fade still running would overwrite the alpha set
    // there.
    tweens.KillTweensOf(group);
    const float alpha = show ? 1.0f : 0.0f;
    if (seconds <= 0.0f || group.Alpha() == alpha) {
        group.SetAlpha(alpha);
        return;
    }
    tweens.Fade(group, alpha, seconds).SetIgnoreTimeScale();
}

}  // namespace duorun
