/*
 * Starts one fade routine on the UI state controller for each group of a screen that has to appear
 * or go; without a controller nothing happens.
 */
#include "ui/ui_state.h"

#include "host/core/reflect.h"
#include "ui/ui_state_controller.h"

namespace duorun {

void UIState::Reflect(Fields& f) {
    f("LevelStateType", LevelStateType);
    f("activeCanvasGroups", activeCanvasGroups);
}

bool UIState::Shows(const CanvasGroup* group) const {
    for (const Ref<CanvasGroup>& g : activeCanvasGroups)
        if (g.Get() == group) return true;
    return false;
}

void UIState::OnEnterState() const {
    UIStateController* controller = UIStateController::Instance();
    if (!controller) return;
    for (const Ref<CanvasGroup>& g : activeCanvasGroups) {
        if (CanvasGroup* group = g.Get())
            controller->StartRoutine(controller->GroupActivationRoutine(*group, true));
    }
}

void UIState::OnExitState(int newStateIndex) const {
    UIStateController* controller = UIStateController::Instance();
    if (!controller) return;
    const auto& states = controller->UIStates();
    // An index outside the controller's states, such as -1, gives no next screen, so no group is
    // kept up.
    const UIState* next = newStateIndex >= 0 && newStateIndex < static_cast<int>(states.size())
                              ? &states[static_cast<std::size_t>(newStateIndex)]
                              : nullptr;
    for (const Ref<CanvasGroup>& g : activeCanvasGroups) {
        CanvasGroup* group = g.Get();
        // A group that the next screen also shows gets no fade-out, which would run against the
        // fade-in that OnEnterState starts for it.
        if (!group || (next && next->Shows(group))) continue;
        controller->StartRoutine(controller->GroupActivationRoutine(*group, false));
    }
}

}  // namespace duorun
