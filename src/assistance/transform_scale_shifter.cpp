#include "assistance/transform_scale_shifter.h"

#include "host/reflect.h"

namespace duorun {

void TransformScaleShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("range", range);
    f("uniformScaling", uniformScaling);
}

void TransformScaleShifter::Shift() {
    ShiftScale(GetTransform(), range, uniformScaling);
}

}  // namespace duorun
