/*
 * Keeps a number inside a range whose stored bounds and value may be out of order, since content
 * fills the fields directly. Reads clamp on the fly. Setters note the clamped value first, change
 * a field, then call Settle, which stores the clamped result and raises the event on a difference.
 */
#include "host/ui/slider.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

float Slider::Value() const {
    return math::Clamp(value_, min_, MaxValue());
}

void Slider::Settle(float before) {
    value_ = Value();
    if (value_ != before) OnValueChanged.Raise(value_);
}

void Slider::SetValue(float value) {
    const float before = Value();
    value_ = std::isnan(value) ? min_ : value;
    Settle(before);
}

void Slider::SetMinValue(float min) {
    if (std::isnan(min)) return;
    const float before = Value();
    min_ = min;
    // With a range of 0 to 1 and value 0.5, a minimum of 3 makes the maximum 3 and the value 3.
    if (max_ < min_) max_ = min_;
    Settle(before);
}

void Slider::SetMaxValue(float max) {
    if (std::isnan(max)) return;
    const float before = Value();
    max_ = max;
    if (min_ > max_) min_ = max_;
    Settle(before);
}

float Slider::NormalizedValue() const {
    const float max = MaxValue();
    return max > min_ ? (Value() - min_) / (max - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (MaxValue() - min_) * math::Clamp01NanAsZero(t));
}

void Slider::Reflect(Fields& f) {
    Component::Reflect(f);
    f("value", value_);
    f("minValue", min_);
    f("maxValue", max_);
    f("interactable", interactable_);
    f("onValueChanged", OnValueChanged);
}

DUORUN_REGISTER_COMPONENT(Slider)

}  // namespace duorun
