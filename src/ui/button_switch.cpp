/*
 * Ties a button's interactable state to two events: its own click switches it off and the level
 * manager's OnLevelStart switches it on. Both subscriptions are made on enable and removed on
 * disable, so a level start that comes while the component is disabled does not release the
 * button.
 */
#include "ui/button_switch.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "level_flow/level_manager.h"

namespace duorun {

void ButtonSwitch::OnCreate() {
    // Must be taken before OnEnable, which subscribes to its click.
    _button = GetGameObject().GetComponent<Button>();
}

void ButtonSwitch::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStart.Add(this, &ButtonSwitch::OnLevelInit);
    if (Button* button = _button.Get()) button->OnClick.Add(this, &ButtonSwitch::OnButtonClick);
}

void ButtonSwitch::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStart.Remove(this, &ButtonSwitch::OnLevelInit);
    if (Button* button = _button.Get()) button->OnClick.Remove(this, &ButtonSwitch::OnButtonClick);
}

void ButtonSwitch::OnButtonClick() {
    if (Button* button = _button.Get()) button->SetInteractable(false);
}

// Despite its name, this handles OnLevelStart, not the level manager's separate OnLevelInit event.
void ButtonSwitch::OnLevelInit() {
    if (Button* button = _button.Get()) button->SetInteractable(true);
}

DUORUN_REGISTER_COMPONENT(ButtonSwitch)

}  // namespace duorun
