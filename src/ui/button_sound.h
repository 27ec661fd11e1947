// ButtonSound: the button on its object makes the sound manager's button sound when clicked.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/ui/button.h"

namespace duorun {

class ButtonSound : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnButtonClick();

    // the button of this object, taken when enabled / absent when it has none
    Ref<Button> _button;
};

}  // namespace duorun
