// FloatGenerative: a float that is a constant or drawn from [ConstantMin, ConstantMax].
#pragma once

#include <array>
#include <cstdint>

#include "assistance/generative_variable.h"
#include "host/reflect.h"

namespace duorun {

class FloatGenerative : public IGenerativeVariable<float> {
public:
    enum class DisplayMode : std::int32_t { Constant = 0, RandomBetweenTwoConstants = 1 };
    friend constexpr auto EnumNames(DisplayMode) {
        return std::to_array<EnumEntry<DisplayMode>>(
            {{"Constant", DisplayMode::Constant},
             {"RandomBetweenTwoConstants", DisplayMode::RandomBetweenTwoConstants}});
    }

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
    // The value is kept too, so that a copy answers what the original last generated.
    void Reflect(Fields& f) {
        f("value", value);
        f("Mode", Mode);
        f("Constant", Constant);
        f("ConstantMax", ConstantMax);
        f("ConstantMin", ConstantMin);
    }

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
