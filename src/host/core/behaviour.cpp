#include "host/core/behaviour.h"

#include "host/core/world.h"

namespace duorun {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return GetWorld().Routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    GetWorld().Routines().StopAllOf(this);
}

}  // namespace duorun
