// StartPanel: the first touch on the input panel starts the prepared level. A touch while the
// level is not waiting to start is ignored by the level manager, so the panel may stay
// subscribed during play.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/math.h"

namespace duorun {

class StartPanel : public Behaviour {
public:
    // Starts the level; the position is ignored.
    void OnInputStart(Vector2 position);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace duorun
