// ExampleChildPanel: a UI panel with nothing of its own, so that a scene can hold a panel of a
// distinct type for game code to look up with UIStateController::TryGetPanel.
#pragma once

#include "ui/ui_panel_behaviour.h"

namespace duorun {

class ExampleChildPanel final : public UIPanelBehaviour {};

}  // namespace duorun
