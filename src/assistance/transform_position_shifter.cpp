/*
 * Moves the object by one drawn offset through the base class's position step; the base decides
 * whether that happens on start.
 */
#include "assistance/transform_position_shifter.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void TransformPositionShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("range", range);
    f("local", local);
}

void TransformPositionShifter::Shift() {
    ShiftPosition(GetTransform(), range, local);
}

DUORUN_REGISTER_COMPONENT(TransformPositionShifter)

}  // namespace duorun
