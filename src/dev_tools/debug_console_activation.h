// DebugConsoleActivation: a hidden switch on a UI element. Holding a finger on it for
// `activationHoldTimeSeconds` of real time (a frozen game does not stop the hold) shows the log
// console if it was hidden and hides it if it was shown; lifting the finger earlier does
// nothing.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/routine.h"
#include "host/ui/log_console.h"
#include "host/ui/pointer_events.h"

namespace duorun {

class DebugConsoleActivation : public Behaviour,
                               public IPointerDownHandler,
                               public IPointerUpHandler {
public:
    float activationHoldTimeSeconds = 4.0f;
    // set in the editor: the console whose object is shown or hidden
    Ref<LogConsole> debugLogManager;
    // the hold routine started last / unset before the first touch; not cleared when it ends
    RoutineHandle activationHoldProcess;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    void Reflect(Fields& f) override;

private:
    Routine Hold();
};

}  // namespace duorun
