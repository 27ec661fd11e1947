// Button: raises OnClick when clicked (pressed and released over it without dragging), while
// it is interactable. It needs a RectTransform on its object to be hit. Content binds the
// click to component methods through the onClick field; code adds listeners at run time.
#pragma once

#include "host/core/component.h"
#include "host/core/content_event.h"
#include "host/ui/pointer_events.h"

namespace duorun {

class Button final : public Component, public IPointerClickHandler {
public:
    Button() = default;

    // The button's own flag.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Its own flag, enabled and active, and every canvas group above it interactable.
    bool IsInteractable() const;

    // Clicks the button as the pointer would: raises OnClick if it is interactable.
    void Click();

    // The content bindings first, then the run-time listeners.
    ContentEvent<> OnClick;

    void OnPointerClick(const PointerEventData& eventData) override;
    // Fields: interactable, onClick.
    void Reflect(Fields& fields) override;

private:
    bool interactable_ = true;
};

}  // namespace duorun
