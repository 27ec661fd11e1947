// Behaviour: a component with frame hooks and timed routines.
#pragma once

#include <cstdint>

#include "host/core/behaviour_lists.h"
#include "host/core/component.h"
#include "host/core/routine.h"

namespace duorun {

class GameObject;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Runs the routine at once up to its first wait; it ends with this behaviour (destroyed
    // or its object deactivated).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool Started() const { return started_; }

protected:
    Behaviour() = default;

    // Before the first frame that the behaviour takes part in.
    virtual void OnStart() {}
    // The frame hooks. A class that leaves one as it is here is walked for it only once: the
    // empty hook takes the behaviour off that phase's list.
    virtual void OnUpdate() { LeaveOut(kUpdateHooks); }
    // After every behaviour's OnUpdate.
    virtual void OnLateUpdate() { LeaveOut(kLateUpdateHooks); }
    virtual void OnPhysicsStep() { LeaveOut(kPhysicsStepHooks); }
    // Another object's collider started to overlap one of this object's colliders.
    virtual void OnContact(GameObject& other) { (void)other; }
    virtual void OnQuit() {}

private:
    friend class World;
    friend class RoutineScheduler;

    // Takes the behaviour off a hook's list for good: its hook is the empty one.
    void LeaveOut(BehaviourListKind list);
    bool Listed() const {
        for (std::int32_t index : listIndex_)
            if (index >= 0) return true;
        return false;
    }

    bool started_ = false;
    // waiting in the world's list of behaviours to start
    bool startPending_ = false;
    // the hook lists this behaviour's hooks are known to be empty for, one bit per
    // BehaviourListKind
    std::uint8_t emptyHooks_ = 0;
    // position in each of the world's lists / -1 when not listed there
    std::int32_t listIndex_[kBehaviourListCount] = {-1, -1, -1, -1};
    // slot of the newest of this behaviour's routines / 0 when none runs
    std::uint32_t firstRoutine_ = 0;
};

}  // namespace duorun
