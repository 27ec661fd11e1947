/*
 * Runs the base class's three steps on one transform, each with its own range and option. The
 * order also decides which draws feed which step: three for position, three for rotation, then one
 * or three for scale, depending on uniformScaling.
 */
#include "assistance/transform_prs_shifter.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void TransformPRSShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("positionRange", positionRange);
    f("rotationRange", rotationRange);
    f("localScaleRange", localScaleRange);
    f("local", local);
    f("space", space);
    f("uniformScaling", uniformScaling);
}

void TransformPRSShifter::Shift() {
    Transform& transform = GetTransform();
    ShiftPosition(transform, positionRange, local);
    ShiftRotation(transform, rotationRange, space);
    ShiftScale(transform, localScaleRange, uniformScaling);
}

DUORUN_REGISTER_COMPONENT(TransformPRSShifter)

}  // namespace duorun
