// CameraAnchor: holds its object at a fixed place and turn in the main camera's view: for
// effects that belong to the screen rather than to a place in the level, such as the confetti
// of a win, which must show wherever the level lies. It places the object when enabled and at
// the end of every frame (FramePhase::FrameEnd), after the camera has followed its target;
// without a main camera it leaves the object where it is.
#pragma once

#include "host/core/component.h"
#include "host/core/math.h"

namespace duorun {

class CameraAnchor final : public Component {
public:
    CameraAnchor() = default;
    ~CameraAnchor() override;

    // Where the object sits in the camera's own space (x right, y up, z ahead).
    const Vector3& Offset() const { return offset_; }
    void SetOffset(const Vector3& offset) { offset_ = offset; }
    // Its turn relative to the camera's, as Euler angles in degrees.
    const Vector3& EulerAngles() const { return eulerAngles_; }
    void SetEulerAngles(const Vector3& degrees) { eulerAngles_ = degrees; }

    // Places the object now.
    void Place();

    // Fields: offset, eulerAngles.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 offset_{0, 0, 8};
    Vector3 eulerAngles_{0, 0, 0};
    bool hooked_ = false;
};

}  // namespace duorun
