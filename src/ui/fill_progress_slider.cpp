/*
 * Stores the clamped fill and moves the bar before raising onFilled, so listeners already read the
 * final value.
 */
#include "ui/fill_progress_slider.h"

#include "host/content/type_registry.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

void FillProgressSlider::Reflect(Fields& f) {
    f("slider", slider);
    f("onFilled", onFilled);
    f("fill", fill);
}

void FillProgressSlider::SetFill(float value) {
    fill = math::Clamp01(value);
    if (Slider* bar = slider.Get()) bar->SetValue(fill);
    // A write of 1.4 is clamped to 1 and raises; 0.99 does not.
    if (fill >= 1.0f) onFilled.Raise();
}

DUORUN_REGISTER_COMPONENT(FillProgressSlider)

}  // namespace duorun
