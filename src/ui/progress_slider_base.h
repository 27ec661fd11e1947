// ProgressSliderBase: the base of the level progress displays. While enabled it initialises
// itself on every level init.
#pragma once

#include "host/core/behaviour.h"

namespace duorun {

class ProgressSliderBase : public Behaviour {
public:
    // Resets the display for a new level; the base does nothing.
    virtual void Initialize() {}

protected:
    ProgressSliderBase() = default;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace duorun
