/*
 * Splits each delayed call into a plain function that checks its arguments and a coroutine that
 * waits and then runs the action. The forms that take seconds wrap them in a host wait and pass
 * through the same check.
 */
#include "effects/delayed_actions_collection.h"

#include <stdexcept>
#include <utility>

namespace duorun {
namespace {

void RequireAction(const DelayedActionsCollection::Action& action) {
    if (!action) throw std::invalid_argument("DelayedActionsCollection: the action is empty");
}

}  // namespace

// Contains no co_await, so it is an ordinary function and the check throws during the call itself.
// Inside the coroutine the exception would surface only once the routine runs.
Routine DelayedActionsCollection::InvokeAfter(Wait yieldInstruction, Action action) {
    RequireAction(action);
    return InvokeAfterInline(std::move(yieldInstruction), std::move(action));
}

Routine DelayedActionsCollection::InvokeAfter(KeepWaiting customYieldInstruction, Action action) {
    RequireAction(action);
    if (!customYieldInstruction) {
        throw std::invalid_argument("DelayedActionsCollection: the wait condition is empty");
    }
    return InvokeAfterInline(std::move(customYieldInstruction), std::move(action));
}

Routine DelayedActionsCollection::InvokeAfter(float seconds, Action action) {
    return InvokeAfter(WaitSeconds(seconds), std::move(action));
}

Routine DelayedActionsCollection::InvokeAfterRealtime(float seconds, Action action) {
    return InvokeAfter(WaitRealSeconds(seconds), std::move(action));
}

// The parameters are taken by value because the coroutine keeps them across the wait; a reference
// to the caller's action could dangle by the time it is called.
Routine DelayedActionsCollection::InvokeAfterInline(Wait yieldInstruction, Action action) {
    co_await std::move(yieldInstruction);
    action();
}

Routine DelayedActionsCollection::InvokeAfterInline(KeepWaiting customYieldInstruction,
                                                    Action action) {
    co_await WaitWhile(std::move(customYieldInstruction));
    action();
}

}  // namespace duorun
