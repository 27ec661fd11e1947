/*
 * Yields a fixed vector or a freshly drawn one, according to Mode, and reports the bounds of what
 * it can yield. Each constructor sets Mode together with the fields that mode reads. Generating
 * stores its result in value before returning it, while the bound queries draw nothing and change
 * nothing.
 */
#include "assistance/vector3_generative.h"

#include "assistance/shared_random.h"

namespace duorun {

Vector3Generative::Vector3Generative(const Vector3& constant)
    : Mode(DisplayMode::Constant), Constant(constant) {}

Vector3Generative::Vector3Generative(const Vector3& min, const Vector3& max)
    : Mode(DisplayMode::RandomBetweenTwoConstants), ConstantMax(max), ConstantMin(min) {}

Vector3 Vector3Generative::GenerateValue() {
    switch (Mode) {
        case DisplayMode::Constant:
            value = Constant;
            break;
        case DisplayMode::RandomBetweenTwoConstants: {
            // One statement per draw: the order of the draws is what makes a seed repeat.
            Random& random = SharedRandom();
            const float x = random.Range(ConstantMin.x, ConstantMax.x);
            const float y = random.Range(ConstantMin.y, ConstantMax.y);
            const float z = random.Range(ConstantMin.z, ConstantMax.z);
            value = {x, y, z};
            break;
        }
    }
    // A Mode outside the two cases leaves value as it was, so the previous result comes back.
    return value;
}

// In constant mode both bounds are the same vector; otherwise ConstantMax is returned as set,
// without comparing it to ConstantMin.
Vector3 Vector3Generative::GetMaxValue() const {
    switch (Mode) {
        case DisplayMode::Constant:
            return Constant;
        case DisplayMode::RandomBetweenTwoConstants:
            return ConstantMax;
    }
    return {0, 0, 0};
}

Vector3 Vector3Generative::GetMinValue() const {
    switch (Mode) {
        case DisplayMode::Constant:
            return Constant;
        case DisplayMode::RandomBetweenTwoConstants:
            return ConstantMin;
    }
    return {0, 0, 0};
}

}  // namespace duorun
