#include "assistance/transform_rotation_shifter.h"

namespace duorun {

void TransformRotationShifter::Reflect(Fields&) {}

void TransformRotationShifter::Shift() {
    ShiftRotation(GetTransform(), range, space);
}

}  // namespace duorun
