// CameraBrain: puts its object's camera where the live virtual camera stands. Virtual cameras
// are rigs (virtual_camera.h) that move their own objects; the brain, on the main camera,
// copies the placement of the first active, enabled one in hierarchy order at the end of every
// frame, so that what is drawn after the frame sees from the rig as it ended the frame. With
// no live virtual camera the camera stays where it is.
#pragma once

#include <cstdint>

#include "host/core/component.h"
#include "host/core/math.h"

namespace duorun {

class CameraBrain final : public Component {
public:
    CameraBrain() = default;
    ~CameraBrain() override;

    // Copies the live virtual camera's position and rotation now.
    void Follow();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // the frame hook is registered
    bool hooked_ = false;
    // The rotation last set, the parent's rotation then and this transform's version just
    // after: while all three hold, setting that rotation again would write what is there.
    bool rotationSet_ = false;
    Quaternion setRotation_{1, 0, 0, 0};
    Quaternion parentRotation_{1, 0, 0, 0};
    std::uint32_t versionAfterSet_ = 0;
};

}  // namespace duorun
