// FloatGenerative: a float that is a constant or drawn from [ConstantMin, ConstantMax].
#pragma once

#include <cstdint>

#include "assistance/generative_variable.h"

namespace duorun {

class FloatGenerative : public IGenerativeVariable<float> {
public:
    enum class DisplayMode : std::int32_t { Constant = 0, RandomBetweenTwoConstants = 1 };

    FloatGenerative() = default;
    // Constant mode.
    explicit FloatGenerative(float constant);
    // RandomBetweenTwoConstants mode.
    FloatGenerative(float min, float max);

    void SetValue(float v) override { value = v; }
    float GenerateValue() override;
    // Constant in Constant mode, ConstantMax when drawing, 0 in any other mode.
    float GetMaxValue() const override;
    // Constant in Constant mode, ConstantMin when drawing, 0 in any other mode.
    float GetMinValue() const override;

    // The value last generated or set, without generating.
    operator float() const { return value; }

private:
    // last generated or set / 0 until then
    float value = 0.0f;

public:
    DisplayMode Mode = DisplayMode::Constant;
    float Constant = 0.0f;
    float ConstantMax = 0.0f;
    float ConstantMin = 0.0f;
};

}  // namespace duorun
