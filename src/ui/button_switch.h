// ButtonSwitch: a button that can be pressed once per level. A click makes the button on the
// same object non-interactable; the next level start makes it interactable again.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/ui/button.h"

namespace duorun {

class ButtonSwitch : public Behaviour {
public:
    void OnButtonClick();
    // Subscribed to the level start: the button works again.
    void OnLevelInit();

    // The button on the same object, taken on creation / empty when it has none.
    Button* GetButton() const { return _button.Get(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Button> _button;
};

}  // namespace duorun
