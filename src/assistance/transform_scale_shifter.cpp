/*
 * Adds a drawn amount to the local scale through the base class's step, so a range of zero leaves
 * the size unchanged.
 */
#include "assistance/transform_scale_shifter.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void TransformScaleShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("range", range);
    f("uniformScaling", uniformScaling);
}

void TransformScaleShifter::Shift() {
    ShiftScale(GetTransform(), range, uniformScaling);
}

DUORUN_REGISTER_COMPONENT(TransformScaleShifter)

}  // namespace duorun
