// TextPopUp: one floating text. Shown once, it offsets itself, rises, scales, fades along the
// effects manager's fade-out curve and destroys its own object, as its settings say. Every
// animation runs on game time, so a time scale of 0 holds the pop-up where it is.
#pragma once

#include <string_view>

#include "effects/text_pop_up_settings.h"
#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/routine.h"
#include "host/ui/text_label.h"

namespace duorun {

class TextPopUp : public Behaviour {
public:
    // The label on the pop-up's own object; taken again on creation, so a copy always
    // points at its own label. Empty when the object has none.
    Ref<TextLabel> textField;
    // Set in the editor, per template.
    AssetRef<TextPopUpSettings> settings;

    // Sets the text and starts the animations and the delayed destruction.
    void Show(std::string_view text);
    // The same, with the label's colour set first.
    void Show(std::string_view text, const Color& color);

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    // Samples the fade-out curve from 1 down towards 0 over `duration` seconds of game time,
    // then leaves the label fully transparent.
    Routine Fade(float duration);
};

}  // namespace duorun
