// FillProgressSlider: the level progress as a plain bar.
#pragma once

#include "host/core/content_event.h"
#include "host/core/ref.h"
#include "host/ui/slider.h"
#include "ui/i_progress_slider.h"
#include "ui/progress_slider_base.h"

namespace duorun {

class FillProgressSlider : public ProgressSliderBase, public IProgressSlider {
public:
    // The bar, value 0 to 1 / empty: nothing drawn.
    Ref<Slider> slider;
    // Raised on every write that leaves the fill at 1.
    ContentEvent<> onFilled;

    float Fill() const override { return fill; }
    // Clamps to 0..1, stores, moves the bar; raises onFilled when the fill is 1.
    void SetFill(float value) override;

    // Fields: slider, onFilled, fill.
    void Reflect(Fields& fields) override;

private:
    float fill = 0.75f;
};

}  // namespace duorun
