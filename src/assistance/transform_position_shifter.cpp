#include "assistance/transform_position_shifter.h"

namespace duorun {

void TransformPositionShifter::Reflect(Fields&) {}

void TransformPositionShifter::Shift() {
    ShiftPosition(GetTransform(), range, local);
}

}  // namespace duorun
