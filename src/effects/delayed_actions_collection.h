// DelayedActionsCollection: builds timed routines that wait once and then call an action.
// A routine does nothing until the caller starts it on a behaviour; stopped before its wait
// is over, it never calls the action.
#pragma once

#include <functional>

#include "host/core/routine.h"

namespace duorun {

class DelayedActionsCollection {
public:
    using Action = std::function<void()>;
    // A polled wait condition: asked once per frame, after the updates, whether to keep
    // waiting.
    using KeepWaiting = std::function<bool()>;

    DelayedActionsCollection() = delete;

    // Each throws std::invalid_argument when `action` (or the condition) is empty, so that a
    // missing callback is reported where it is passed rather than when the wait ends.

    // After one host wait (seconds of game time, the end of the frame, the next physics
    // step, ...).
    static Routine InvokeAfter(Wait yieldInstruction, Action action);
    // Once `customYieldInstruction` answers false.
    static Routine InvokeAfter(KeepWaiting customYieldInstruction, Action action);
    // After `seconds` of game time (never while the time scale is 0).
    static Routine InvokeAfter(float seconds, Action action);
    // After `seconds` of real time, whatever the time scale.
    static Routine InvokeAfterRealtime(float seconds, Action action);

    // The routines behind the public forms; they call `action` without testing it.
    static Routine InvokeAfterInline(Wait yieldInstruction, Action action);
    static Routine InvokeAfterInline(KeepWaiting customYieldInstruction, Action action);
};

}  // namespace duorun
