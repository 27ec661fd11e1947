// Behaviour: a component with frame hooks and timed routines.
#pragma once

#include <cstdint>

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
    virtual void OnUpdate() {}
    // After every behaviour's OnUpdate.
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    // Another object's collider started to overlap one of this object's colliders.
    virtual void OnContact(GameObject& other) { (void)other; }
    virtual void OnQuit() {}

private:
    friend class World;
    friend class RoutineScheduler;

    bool started_ = false;
    // waiting in the world's list of behaviours to start
    bool startPending_ = false;
    // position in the world's list of enabled behaviours / -1 when not listed
    int frameListIndex_ = -1;
    // slot of the newest of this behaviour's routines / 0 when none runs
    std::uint32_t firstRoutine_ = 0;
};

}  // namespace duorun
