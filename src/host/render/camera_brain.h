// CameraBrain: puts its object's camera where the live virtual camera stands. Virtual cameras
// are rigs (virtual_camera.h) that move their own objects; the brain, on the main camera,
// copies the placement of the first active, enabled one in hierarchy order at the end of every
// frame, so that what is drawn after the frame sees from the rig as it ended the frame. With
// no live virtual camera the camera stays where it is.
#pragma once

#include "host/core/component.h"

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
};

}  // namespace duorun
