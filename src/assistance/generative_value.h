// GenerativeValue<T, TRange, Order>: the part the generative values share. A value is either
// a constant or drawn between two constants with the draw of the matching range type, and is
// kept until the next GenerateValue or SetValue.
#pragma once

#include <array>
#include <cstdint>

#include "assistance/generative_variable.h"
#include "host/core/reflect.h"

namespace duorun {

enum class GenerativeDisplayMode : std::int32_t { Constant = 0, RandomBetweenTwoConstants = 1 };
constexpr auto EnumNames(GenerativeDisplayMode) {
    return std::to_array<EnumEntry<GenerativeDisplayMode>>(
        {{"Constant", GenerativeDisplayMode::Constant},
         {"RandomBetweenTwoConstants", GenerativeDisplayMode::RandomBetweenTwoConstants}});
}

// Where a type's content puts the last value among its fields: before Mode or after it.
enum class GenerativeFieldOrder { ValueFirst, ModeFirst };

// TRange must be constructible from (min, max) and answer its draw from GetRandom().
template <class T, class TRange, GenerativeFieldOrder Order>
class GenerativeValue : public IGenerativeVariable<T> {
public:
    using DisplayMode = GenerativeDisplayMode;

    GenerativeValue() = default;
    // Constant mode.
    explicit GenerativeValue(const T& constant) : Mode(DisplayMode::Constant), Constant(constant) {}
    // RandomBetweenTwoConstants mode.
    GenerativeValue(const T& min, const T& max)
        : Mode(DisplayMode::RandomBetweenTwoConstants), ConstantMax(max), ConstantMin(min) {}

    void SetValue(T v) override { value = v; }

    // Any other mode keeps the value and draws nothing.
    T GenerateValue() override {
        switch (Mode) {
            case DisplayMode::Constant:
                value = Constant;
                break;
            case DisplayMode::RandomBetweenTwoConstants:
                value = TRange(ConstantMin, ConstantMax).GetRandom();
                break;
        }
        return value;
    }

    // Constant in Constant mode, ConstantMax when drawing, zero in any other mode.
    T GetMaxValue() const override {
        switch (Mode) {
            case DisplayMode::Constant:
                return Constant;
            case DisplayMode::RandomBetweenTwoConstants:
                return ConstantMax;
        }
        return T{};
    }

    // Constant in Constant mode, ConstantMin when drawing, zero in any other mode.
    T GetMinValue() const override {
        switch (Mode) {
            case DisplayMode::Constant:
                return Constant;
            case DisplayMode::RandomBetweenTwoConstants:
                return ConstantMin;
        }
        return T{};
    }

    // The value last generated or set, without generating.
    operator T() const { return value; }

    // The value is kept too, so that a copy answers what the original last generated.
    void Reflect(Fields& f) {
        if constexpr (Order == GenerativeFieldOrder::ValueFirst) f("value", value);
        f("Mode", Mode);
        if constexpr (Order == GenerativeFieldOrder::ModeFirst) f("value", value);
        f("Constant", Constant);
        f("ConstantMax", ConstantMax);
        f("ConstantMin", ConstantMin);
    }

    DisplayMode Mode = DisplayMode::Constant;
    T Constant{};
    T ConstantMax{};
    T ConstantMin{};

private:
    // last generated or set / zero until then
    T value{};
};

}  // namespace duorun
