/*
 * Listens for the input manager's start event only while the panel is enabled and passes each
 * touch on to the level manager; where either manager is absent, that step is skipped.
 */
#include "ui/start_panel.h"

#include "host/content/type_registry.h"
#include "input/input_manager.h"
#include "level_flow/level_manager.h"

namespace duorun {

void StartPanel::OnEnable() {
    if (InputManager* input = InputManager::Instance())
        input->OnInputStart().Add(this, &StartPanel::OnInputStart);
}

void StartPanel::OnDisable() {
    if (InputManager* input = InputManager::Instance())
        input->OnInputStart().Remove(this, &StartPanel::OnInputStart);
}

void StartPanel::OnInputStart(Vector2 position) {
    (void)position;
    if (LevelManager* levels = LevelManager::Instance()) levels->StartLevel();
}

DUORUN_REGISTER_COMPONENT(StartPanel)

}  // namespace duorun
