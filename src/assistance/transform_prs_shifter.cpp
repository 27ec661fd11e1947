#include "assistance/transform_prs_shifter.h"

namespace duorun {

void TransformPRSShifter::Reflect(Fields&) {}

void TransformPRSShifter::Shift() {
    Transform& transform = GetTransform();
    ShiftPosition(transform, positionRange, local);
    ShiftRotation(transform, rotationRange, space);
    ShiftScale(transform, localScaleRange, uniformScaling);
}

}  // namespace duorun
