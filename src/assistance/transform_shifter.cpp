/*
 * Draws a random change and combines it with the transform's present value, so repeated calls to
 * Shift accumulate. On start the base class runs the derived Shift first and only then may destroy
 * the component.
 */
#include "assistance/transform_shifter.h"

#include "host/core/transform.h"
#include "host/core/world.h"

namespace duorun {

void TransformShifter::Reflect(Fields& f) {
    f("shiftOnStart", shiftOnStart);
    f("autoDestroyOnshift", autoDestroyOnshift);
}

void TransformShifter::OnStart() {
    if (!shiftOnStart) return;
    Shift();
    if (autoDestroyOnshift) GetWorld().Destroy(this);
}

void TransformShifter::ShiftPosition(Transform& transform, const RangeVector3& range, bool local) {
    const Vector3 offset = range.GetRandom();
    if (local) {
        transform.SetLocalPosition(transform.LocalPosition() + offset);
    } else {
        transform.SetPosition(transform.Position() + offset);
    }
}

void TransformShifter::ShiftRotation(Transform& transform, const RangeVector3& range, Space space) {
    const Quaternion turn = math::Euler(range.GetRandom());
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case needs the
        // turn on the left, since quaternion products do not commute.
        transform.SetLocalRotation(transform.LocalRotation() * turn);
    } else {
        transform.SetRotation(turn * transform.Rotation());
    }
}

void TransformShifter::ShiftScale(Transform& transform, const RangeVector3& range,
                                  bool uniformScaling) {
    // From Min (0, 0, 0) to Max (1, 2, 3), a line draw with t = 0.5 adds (0.5, 1, 1.5), while the
    // box draw picks each component separately.
    const Vector3 amount = uniformScaling ? range.GetRandomPointOnLine() : range.GetRandom();
    transform.SetLocalScale(transform.LocalScale() + amount);
}

}  // namespace duorun
