/*
 * Turns the object by one set of drawn angles through the base class's rotation step; space
 * decides which side the turn multiplies on.
 */
#include "assistance/transform_rotation_shifter.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void TransformRotationShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("range", range);
    f("space", space);
}

void TransformRotationShifter::Shift() {
    ShiftRotation(GetTransform(), range, space);
}

DUORUN_REGISTER_COMPONENT(TransformRotationShifter)

}  // namespace duorun
