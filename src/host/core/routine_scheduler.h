// Owns the frames of running routines and resumes them at the moments they wait for.
// Internal to the world; behaviours reach it through Behaviour::StartRoutine.
#pragma once

#include <cstdint>
#include <vector>
#include "host/core/coroutine.h"

#include "host/core/object.h"
#include "host/core/routine.h"

namespace duorun {

class Behaviour;
class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait and keeps it if it waits.
    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Stop(RoutineHandle handle);
    // Walks only the owner's own routines, however many others run.
    void StopAllOf(Behaviour* owner);
    // The owner is being freed: its routines that could not end yet (one resuming now, one
    // stopped in a routine-free pass) forget it, so nothing reaches the freed owner.
    void ForgetOwner(Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const { return running_; }

    // The resumption points of the frame.
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();
    void ResumePhysicsStep();

    // Destroys every routine frame without running it further.
    void Clear();

private:
    using Handle = coro::coroutine_handle<Routine::promise_type>;

    struct Slot {
        Handle coroutine;
        // the slot's generation; bumped when the routine ends
        std::uint32_t generation = 1;
        // handle of the owning behaviour / empty for a routine without owner
        ObjectHandle owner;
        Behaviour* ownerObject = nullptr;
        // the owner's routines form a list through their slots (0 ends it)
        std::uint32_t nextOfOwner = 0;
        std::uint32_t previousOfOwner = 0;
        // frame count when the current wait began
        std::int64_t waitFrame = 0;
        // scaled or unscaled time when the current wait began
        double waitStart = 0.0;
        bool resuming = false;
        bool stopRequested = false;
    };
    struct Waiter {
        std::uint32_t index;
        std::uint32_t generation;
    };

    bool Live(const Waiter& w) const;
    bool Ready(Slot& slot) const;
    // Resumes the routine and files it under its next wait, or ends it.
    void Resume(std::uint32_t index);
    void Enqueue(std::uint32_t index);
    void Finish(std::uint32_t index);
    void Unlink(std::uint32_t index);
    void ResumeQueue(std::vector<Waiter>& queue, bool checkReady);

    const Time& time_;
    // slot 0 is unused so that a zero handle means "none"
    std::vector<Slot> slots_{1};
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Waiter> afterUpdate_;
    std::vector<Waiter> endOfFrame_;
    std::vector<Waiter> physicsStep_;
    // scratch for the queue being walked; kept to avoid allocating per frame
    std::vector<Waiter> walking_;
    std::vector<Waiter> kept_;
    std::size_t running_ = 0;
};

}  // namespace duorun
