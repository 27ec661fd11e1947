/*
 * Finds the input panel when first needed and follows its start and end events to know whether a
 * press is under way. Enabling subscribes through the forwarding accessors, which may search for
 * the panel.
 */
#include "input/input_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {

duorun::InputPanel* InputManager::InputPanel() {
    if (!_inputPanel) _inputPanel = GetWorld().FindFirstObjectOfType<duorun::InputPanel>();
    return _inputPanel.Get();
}

void InputManager::Reflect(Fields& f) {
    BehaviourSingleton<InputManager>::Reflect(f);
    f("_inputPanel", _inputPanel);
}

void InputManager::OnEnable() {
    OnInputStart().Add(this, &InputManager::OnPanelInputStart);
    OnInputEnd().Add(this, &InputManager::OnPanelInputEnd);
}

void InputManager::OnDisable() {
    // Reads the held reference directly, since the accessors could search for and pick up a panel
    // that was never subscribed to.
    duorun::InputPanel* panel = _inputPanel.Get();
    if (!panel) return;
    panel->OnInputStart.Remove(this, &InputManager::OnPanelInputStart);
    panel->OnInputEnd.Remove(this, &InputManager::OnPanelInputEnd);
}

void InputManager::OnPanelInputStart(Vector2) {
    _hasInputStarted = true;
}

void InputManager::OnPanelInputEnd(Vector2) {
    _hasInputStarted = false;
}

DUORUN_REGISTER_COMPONENT(InputManager)

}  // namespace duorun
