/*
 * Integer counterpart of the float generator: Mode picks the constant or a draw from the shared
 * generator, and the result stays in value. The bounds come straight from the constants, without
 * drawing.
 */
#include "assistance/int_generative.h"

#include "assistance/shared_random.h"

namespace duorun {

IntGenerative::IntGenerative(std::int32_t constant)
    : Mode(DisplayMode::Constant), Constant(constant) {}

IntGenerative::IntGenerative(std::int32_t min, std::int32_t max)
    : Mode(DisplayMode::RandomBetweenTwoConstants), ConstantMax(max), ConstantMin(min) {}

std::int32_t IntGenerative::GenerateValue() {
    switch (Mode) {
        case DisplayMode::Constant:
            value = Constant;
            break;
        case DisplayMode::RandomBetweenTwoConstants:
            // The upper bound is exclusive: 0 and 3 can give 0, 1 or 2.
            value = SharedRandom().Range(ConstantMin, ConstantMax);
            break;
    }
    return value;
}

std::int32_t IntGenerative::GetMaxValue() const {
    switch (Mode) {
        case DisplayMode::Constant:
            return Constant;
        case DisplayMode::RandomBetweenTwoConstants:
            // This is the bound as configured, not the largest draw: with 0 and 3 it answers 3.
            return ConstantMax;
    }
    return 0;
}

std::int32_t IntGenerative::GetMinValue() const {
    switch (Mode) {
        case DisplayMode::Constant:
            return Constant;
        case DisplayMode::RandomBetweenTwoConstants:
            return ConstantMin;
    }
    return 0;
}

}  // namespace duorun
