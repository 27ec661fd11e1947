/*
 * Times a press with a coroutine: pointer down starts the wait, pointer up stops it, and a wait
 * that runs out flips the active state of the console's object. The stored handle is what links
 * the two pointer events.
 */
#include "dev_tools/debug_console_activation.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

void DebugConsoleActivation::Reflect(Fields& f) {
    f("activationHoldTimeSeconds", activationHoldTimeSeconds);
    f("debugLogManager", debugLogManager);
}

void DebugConsoleActivation::OnPointerDown(const PointerEventData&) {
    activationHoldProcess = StartRoutine(Hold());
}

void DebugConsoleActivation::OnPointerUp(const PointerEventData&) {
    // Stopping a hold that has ended already does nothing.
    if (activationHoldProcess.IsSet()) StopRoutine(activationHoldProcess);
}

Routine DebugConsoleActivation::Hold() {
    co_await WaitRealSeconds(activationHoldTimeSeconds);
    // The reference is resolved after the wait, so a console that is not there by then is passed
    // over.
    if (LogConsole* console = debugLogManager.Get()) {
        GameObject& object = console->GetGameObject();
        object.SetActive(!object.ActiveSelf());
    }
}

DUORUN_REGISTER_COMPONENT(DebugConsoleActivation)

}  // namespace duorun
