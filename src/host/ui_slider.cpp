/*
 * Keeps the stored value in range by sending every setter through Store, which clamps, returns if
 * nothing changed, and otherwise raises the event after storing.
 */
#include "host/ui_slider.h"

#include <cmath>

#include "host/math.h"

namespace duorun {

void Slider::Store(float value) {
    if (std::isnan(value)) value = min_;
    const float clamped = math::Clamp(value, min_, max_);
    if (clamped == value_) return;
    value_ = clamped;
    OnValueChanged.Raise(value_);
}

void Slider::SetValue(float value) {
    Store(value);
}

void Slider::SetMinValue(float min) {
    if (std::isnan(min)) return;
    min_ = min;
    if (max_ < min_) max_ = min_;
    // Storing the same value again clamps it to the new range: 0.5 becomes 2 when the minimum
    // rises to 2.
    Store(value_);
}

void Slider::SetMaxValue(float max) {
    if (std::isnan(max)) return;
    max_ = max;
    if (min_ > max_) min_ = max_;
    Store(value_);
}

float Slider::NormalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) t = 0.0f;
    Store(min_ + (max_ - min_) * math::Clamp01(t));
}

}  // namespace duorun
