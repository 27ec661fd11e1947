#include "assistance/transform_position_shifter.h"

#include "host/reflect.h"

namespace duorun {

void TransformPositionShifter::Reflect(Fields& f) {
    TransformShifter::Reflect(f);
    f("range", range);
    f("local", local);
}

void TransformPositionShifter::Shift() {
    ShiftPosition(GetTransform(), range, local);
}

}  // namespace duorun
