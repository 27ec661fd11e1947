// ScreensOverlay: a screen that lies over the game's screens (pause, settings, the first-time
// hint) although content loads it from a file of its own. When created it moves its object
// under the UI state controller's object, after the screens there, so that it is drawn over
// them, is hit before them, and measures against the same rectangle.
#pragma once

#include "host/core/behaviour.h"

namespace duorun {

class ScreensOverlay : public Behaviour {
protected:
    void OnCreate() override;
};

}  // namespace duorun
