// Timed routines on C++20 coroutines.
//
//   Routine Blink(Behaviour& self) {
//       co_await WaitSeconds(0.5f);
//       ...
//       co_await NextFrame();
//   }
//   RoutineHandle h = StartRoutine(Blink(*this));
//
// A routine runs at once, inside StartRoutine, up to its first wait. The world resumes
// it at the moment it waits for; routines waiting for the same moment resume in the order in
// which they began waiting. A routine ends with its owner (destroyed, or its object
// deactivated). Stopping by handle, stopping all, and stopping a finished routine are safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include "host/core/coroutine.h"
#include "host/core/routine_frames.h"

namespace duorun {

class RoutineScheduler;

enum class WaitKind : std::uint8_t {
    None,         // not waiting (running or finished)
    NextFrame,    // the next frame, after the updates
    Seconds,      // seconds of scaled time, checked after the updates
    RealSeconds,  // seconds of unscaled time, checked after the updates
    EndOfFrame,   // after the late updates of this frame
    PhysicsStep,  // the next physics step
    Until,        // until a condition holds, checked after the updates
    While,        // while a condition holds, checked after the updates
    Routine,      // until another routine has finished
};

// What a suspended routine waits for.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    // seconds to wait for Seconds and RealSeconds
    double seconds = 0.0;
    // condition for Until and While / empty otherwise
    std::function<bool()> condition;
    // the routine waited for, for Routine
    std::uint32_t otherIndex = 0;
    std::uint32_t otherGeneration = 0;
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        // Frames come from the reused frames of ended routines (routine_frames.h).
        static void* operator new(std::size_t size) { return routine_frames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            routine_frames::Give(frame, size);
        }

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at the start; StartRoutine runs it at once.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    coro::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    coro::coroutine_handle<promise_type> handle_;
};

// Refers to a started routine; stays valid (and reads as finished) after it ends.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsSet() const { return index != 0; }
    // True while the routine has neither finished nor been stopped.
    bool IsRunning() const;

    // Waits until the routine has finished, and like every wait at least until the next frame.
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = {WaitKind::Routine, 0.0, {}, index, generation};
    }
    void await_resume() const noexcept {}

    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// The awaitable behind every wait.
struct Wait {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
        h.promise().wait = std::move(request);
    }
    void await_resume() const noexcept {}
};

inline Wait MakeWait(WaitKind kind, double seconds = 0.0) {
    Wait w;
    w.request.kind = kind;
    w.request.seconds = seconds;
    return w;
}
inline Wait NextFrame() {
    return MakeWait(WaitKind::NextFrame);
}
inline Wait WaitSeconds(double seconds) {
    return MakeWait(WaitKind::Seconds, seconds);
}
inline Wait WaitRealSeconds(double seconds) {
    return MakeWait(WaitKind::RealSeconds, seconds);
}
inline Wait EndOfFrame() {
    return MakeWait(WaitKind::EndOfFrame);
}
inline Wait NextPhysicsStep() {
    return MakeWait(WaitKind::PhysicsStep);
}
inline Wait WaitUntil(std::function<bool()> condition) {
    Wait w = MakeWait(WaitKind::Until);
    w.request.condition = std::move(condition);
    return w;
}
inline Wait WaitWhile(std::function<bool()> condition) {
    Wait w = MakeWait(WaitKind::While);
    w.request.condition = std::move(condition);
    return w;
}

}  // namespace duorun
