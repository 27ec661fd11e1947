// CameraRendering: the notifications of the host's rendering that tools listen to. One per
// world (CameraRendering::Of(world)); the front end raises OnEndCameraRendering after it has
// drawn a camera's view, headless runs never do.
#pragma once

#include "host/core/event.h"
#include "host/core/world.h"

namespace duorun {

class CameraRendering {
public:
    explicit CameraRendering(World&) {}

    static CameraRendering& Of(World& world) { return world.Get<CameraRendering>(); }

    Event<> OnEndCameraRendering;
};

}  // namespace duorun
