/*
 * Lets a pointer click and a direct Click() pass the same interactable check before OnClick is
 * raised; when the check fails the click simply ends here and is not handed to a parent.
 */
#include "host/ui/button.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/ui/canvas_group.h"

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

DUORUN_REGISTER_COMPONENT(Button)

}  // namespace duorun
