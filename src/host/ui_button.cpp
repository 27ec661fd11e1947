/*
 * Raises the click event, from the pointer or from code, only if the button's own flag is set, it
 * is active and enabled, and the canvas groups above it agree.
 */
#include "host/ui_button.h"

#include "host/game_object.h"
#include "host/reflect.h"
#include "host/ui_canvas_group.h"

namespace duorun {

bool Button::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() &&
           CanvasGroup::InteractableInHierarchy(GetGameObject());
}

void Button::Click() {
    if (IsInteractable()) OnClick.Raise();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::Reflect(Fields& f) {
    Component::Reflect(f);
    f("interactable", interactable_);
    f("onClick", OnClick);
}

}  // namespace duorun
