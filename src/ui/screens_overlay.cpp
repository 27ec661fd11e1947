/*
 * Hangs the overlay's object under the UI state controller once, at creation.
 */
#include "ui/screens_overlay.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "ui/ui_state_controller.h"

namespace duorun {

void ScreensOverlay::OnCreate() {
    UIStateController* screens = UIStateController::Instance();
    // With no controller the object stays put, and an object cannot be its own parent.
    if (!screens || &screens->GetGameObject() == &GetGameObject()) return;
    GetTransform().SetParent(&screens->GetTransform(), false);
}

DUORUN_REGISTER_COMPONENT(ScreensOverlay)

}  // namespace duorun
