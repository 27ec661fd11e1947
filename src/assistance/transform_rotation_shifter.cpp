#include "assistance/transform_rotation_shifter.h"

#include "host/reflect.h"

namespace duorun {

void TransformRotationShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("range", range);
    f("space", space);
}

void TransformRotationShifter::Shift() {
    ShiftRotation(GetTransform(), range, space);
}

}  // namespace duorun
