#include "host/core/behaviour.h"

#include "host/core/log.h"
#include "host/core/world.h"

namespace duorun {

Behaviour::~Behaviour() {
    // The world unlists a behaviour when it is disabled; this is the last safeguard, so that a
    // freed behaviour is never walked.
    if (Listed()) GetWorld().OnBehaviourFreed(*this);
    if (firstRoutine_ != 0) GetWorld().Routines().ForgetOwner(*this);
}

void Behaviour::LeaveOut(BehaviourListKind list) {
    emptyHooks_ = static_cast<std::uint8_t>(emptyHooks_ | (1u << list));
    GetWorld().Unlist(*this, list);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // A routine ends with its owner; one that would start on an owner already inactive, or in
    // its own disable or destroy hook, does not run at all.
    if (const char* why = GetWorld().RoutineRefusal(*this)) {
        GetWorld().GetLog().Warning("a routine of \"" + Name() + "\" was not started: " + why);
        return {};
    }
    return GetWorld().Routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    GetWorld().Routines().StopAllOf(this);
}

}  // namespace duorun
