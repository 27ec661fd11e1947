/*
 * Looks the button up afresh at every enable and listens to its clicks until disabled; a click
 * asks the current sound manager for the sound, and without a button or a manager nothing happens.
 */
#include "ui/button_sound.h"

#include "effects/sound_manager.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"

namespace duorun {

void ButtonSound::OnEnable() {
    _button = GetGameObject().GetComponent<Button>();
    if (Button* button = _button.Get()) button->OnClick.Add(this, &ButtonSound::OnButtonClick);
}

void ButtonSound::OnDisable() {
    if (Button* button = _button.Get()) button->OnClick.Remove(this, &ButtonSound::OnButtonClick);
}

void ButtonSound::OnButtonClick() {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(SoundEvent::Button);
}

DUORUN_REGISTER_COMPONENT(ButtonSound)

}  // namespace duorun
