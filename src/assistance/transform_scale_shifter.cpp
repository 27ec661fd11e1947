#include "assistance/transform_scale_shifter.h"

namespace duorun {

void TransformScaleShifter::Reflect(Fields&) {}

void TransformScaleShifter::Shift() {
    ShiftScale(GetTransform(), range, uniformScaling);
}

}  // namespace duorun
