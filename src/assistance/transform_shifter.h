// TransformShifter: a behaviour that jitters its object's transform once, before its first
// frame, and then (by default) removes itself; the object stays.
#pragma once

#include "assistance/range_vector3.h"
#include "host/core/behaviour.h"
#include "host/core/space.h"

namespace duorun {

class Transform;

class TransformShifter : public Behaviour {
public:
    bool shiftOnStart = true;
    // Destroy this behaviour after the shift on start.
    bool autoDestroyOnshift = true;

    virtual void Shift() = 0;

    void Reflect(Fields& fields) override;

protected:
    void OnStart() override;

    // The steps the concrete shifters are made of.
    // Adds range.GetRandom() to the local position (`local`) or to the world position.
    static void ShiftPosition(Transform& transform, const RangeVector3& range, bool local);
    // Rotates by the Euler angles (degrees) range.GetRandom() about the axes of `space`.
    static void ShiftRotation(Transform& transform, const RangeVector3& range, Space space);
    // Adds to the local scale one point on the range's segment (`uniformScaling`) or a point
    // in its box.
    static void ShiftScale(Transform& transform, const RangeVector3& range, bool uniformScaling);
};

}  // namespace duorun
