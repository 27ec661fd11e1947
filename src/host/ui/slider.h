// Slider: a value between a minimum and a maximum, shown as a bar. The game sets it; it does
// not follow the pointer.
#pragma once

#include "host/core/component.h"
#include "host/core/content_event.h"

namespace duorun {

class Slider final : public Component {
public:
    Slider() = default;

    float Value() const;
    // Clamped to [MinValue, MaxValue]; raises OnValueChanged when the value changes.
    void SetValue(float value);
    float MinValue() const { return min_; }
    // The value is clamped into the new range; a minimum above the maximum moves the maximum.
    void SetMinValue(float min);
    float MaxValue() const { return max_ < min_ ? min_ : max_; }
    // A maximum below the minimum moves the minimum.
    void SetMaxValue(float max);
    // The value's place in the range, 0..1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // Takes the new value. The content bindings first, then the run-time listeners.
    ContentEvent<float> OnValueChanged;

    // Fields: value, minValue, maxValue, interactable, onValueChanged. Content may give them
    // in any combination: a maximum below the minimum reads as the minimum, and the value as
    // clamped into the range. Reading raises nothing.
    void Reflect(Fields& fields) override;

private:
    // Brings the stored value into the range and raises OnValueChanged if the value is no
    // longer `before`.
    void Settle(float before);

    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool interactable_ = true;
};

}  // namespace duorun
