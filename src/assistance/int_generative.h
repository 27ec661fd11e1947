// IntGenerative: an integer that is a constant or drawn from [ConstantMin, ConstantMax).
#pragma once

#include <array>
#include <cstdint>

#include "assistance/generative_variable.h"
#include "host/reflect.h"

namespace duorun {

class IntGenerative : public IGenerativeVariable<std::int32_t> {
public:
    enum class DisplayMode : std::int32_t { Constant = 0, RandomBetweenTwoConstants = 1 };
    friend constexpr auto EnumNames(DisplayMode) {
        return std::to_array<EnumEntry<DisplayMode>>(
            {{"Constant", DisplayMode::Constant},
             {"RandomBetweenTwoConstants", DisplayMode::RandomBetweenTwoConstants}});
    }

    IntGenerative() = default;
    // Constant mode.
    explicit IntGenerative(std::int32_t constant);
    // RandomBetweenTwoConstants mode.
    IntGenerative(std::int32_t min, std::int32_t max);

    void SetValue(std::int32_t v) override { value = v; }
    std::int32_t GenerateValue() override;
    // Constant in Constant mode, ConstantMax when drawing, 0 in any other mode.
    std::int32_t GetMaxValue() const override;
    // Constant in Constant mode, ConstantMin when drawing, 0 in any other mode.
    std::int32_t GetMinValue() const override;

    // The value last generated or set, without generating.
    std::int32_t GetValue() const { return value; }
    operator std::int32_t() const { return value; }

    // The value is kept too, so that a copy answers what the original last generated.
    void Reflect(Fields& f) {
        f("Mode", Mode);
        f("value", value);
        f("Constant", Constant);
        f("ConstantMax", ConstantMax);
        f("ConstantMin", ConstantMin);
    }

    DisplayMode Mode = DisplayMode::Constant;

private:
    // last generated or set / 0 until then
    std::int32_t value = 0;

public:
    std::int32_t Constant = 0;
    std::int32_t ConstantMax = 0;
    std::int32_t ConstantMin = 0;
};

}  // namespace duorun
