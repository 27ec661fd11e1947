/*
 * Answers either a fixed float or a fresh draw, as Mode selects. GenerateValue stores its result
 * in value, while the two bounds are read from the constants alone and so do not depend on an
 * earlier draw.
 */
#include "assistance/float_generative.h"

#include "assistance/shared_random.h"

namespace duorun {

FloatGenerative::FloatGenerative(float constant)
    : Mode(DisplayMode::Constant), Constant(constant) {}

FloatGenerative::FloatGenerative(float min, float max)
    : Mode(DisplayMode::RandomBetweenTwoConstants), ConstantMax(max), ConstantMin(min) {}

float FloatGenerative::GenerateValue() {
    switch (Mode) {
        case DisplayMode::Constant:
            value = Constant;
            break;
        case DisplayMode::RandomBetweenTwoConstants:
            // Each call advances the shared generator, so it also affects what its other users
            // draw next.
            value = SharedRandom().Range(ConstantMin, ConstantMax);
            break;
    }
    // A Mode outside both cases reaches here with the previous value intact.
    return value;
}

float FloatGenerative::GetMaxValue() const {
    switch (Mode) {
        case DisplayMode::Constant:
            return Constant;
        case DisplayMode::RandomBetweenTwoConstants:
            return ConstantMax;
    }
    return 0.0f;
}

float FloatGenerative::GetMinValue() const {
    switch (Mode) {
        case DisplayMode::Constant:
            return Constant;
        case DisplayMode::RandomBetweenTwoConstants:
            return ConstantMin;
    }
    return 0.0f;
}

}  // namespace duorun
