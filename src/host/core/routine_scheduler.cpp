/*
 * Keeps each routine's coroutine frame in a numbered slot and resumes it through three queues,
 * chosen by what it waits for. Start fills a slot and runs the routine at once; Resume then ends
 * it through Finish or files it through Enqueue. The frame's resumption points walk their queue
 * with ResumeQueue, which drops dead entries, keeps those not ready and resumes the rest. Handles
 * and queue entries carry the slot's generation, so they stop matching once their routine has
 * ended and the slot is reused.
 */
#include "host/core/routine_scheduler.h"

#include "host/core/behaviour.h"
#include "host/core/slot_reuse.h"
#include "host/core/time.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Frame times are floats summed into doubles; a wait that is due within this margin counts
// as due, so that a one-second wait at 60 frames per second ends on the 60th frame.
constexpr double kTimeTolerance = 1e-5;

}  // namespace

bool RoutineHandle::IsRunning() const {
    World* world = World::Current();
    return world && world->Routines().IsRunning(*this);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (std::size_t i = 1; i < slots_.size(); ++i) {
        // A routine that is running now cannot have its frame destroyed under it, so it is passed
        // over.
        if (slots_[i].coroutine && !slots_[i].resuming) Finish(static_cast<std::uint32_t>(i));
    }
    afterUpdate_.clear();
    endOfFrame_.clear();
    physicsStep_.clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    Handle h = routine.Release();
    if (!h) return {};
    const std::uint32_t index = TakeSlot(slots_, freeSlots_);
    // The queues (which trade buffers as they are walked) hold about one entry per slot:
    // sized with the table, waiting and resuming never allocate.
    if (afterUpdate_.capacity() < slots_.capacity())
        for (auto* queue : {&afterUpdate_, &endOfFrame_, &physicsStep_, &walking_, &kept_})
            queue->reserve(slots_.capacity());
    Slot& slot = slots_[index];
    slot.coroutine = h;
    slot.owner = owner ? owner->Handle() : ObjectHandle{};
    slot.ownerObject = owner;
    slot.stopRequested = false;
    slot.previousOfOwner = 0;
    slot.nextOfOwner = 0;
    if (owner) {
        // The new routine goes to the head of the owner's list, so that list runs from newest to
        // oldest.
        slot.nextOfOwner = owner->firstRoutine_;
        if (slot.nextOfOwner != 0) slots_[slot.nextOfOwner].previousOfOwner = index;
        owner->firstRoutine_ = index;
    }
    ++running_;
    // Built before the run: if the routine ends without waiting, Finish raises the generation and
    // this handle reads as finished.
    const RoutineHandle handle{index, slot.generation};
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.index == 0 || handle.index >= slots_.size()) return false;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation && slot.coroutine && !slot.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& slot = slots_[handle.index];
    if (slot.resuming) {
        // A routine stopping itself: its frame goes once it suspends.
        slot.stopRequested = true;
    } else {
        Finish(handle.index);
    }
}

void RoutineScheduler::StopAllOf(Behaviour* owner) {
    if (!owner) return;
    for (std::uint32_t i = owner->firstRoutine_; i != 0;) {
        // Stopping unlinks the slot; read its successor first.
        const std::uint32_t next = slots_[i].nextOfOwner;
        Stop({i, slots_[i].generation});
        i = next;
    }
}

// Clears ownerObject so that a later Unlink touches neither the owner nor old neighbours. The
// slot's owner handle stays, and Live still tests it.
void RoutineScheduler::ForgetOwner(Behaviour& owner) {
    for (std::uint32_t i = owner.firstRoutine_; i != 0;) {
        Slot& slot = slots_[i];
        const std::uint32_t next = slot.nextOfOwner;
        slot.ownerObject = nullptr;
        slot.nextOfOwner = 0;
        slot.previousOfOwner = 0;
        i = next;
    }
    owner.firstRoutine_ = 0;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (slot.ownerObject) {
        // No previous slot means this one heads the list, so the owner's entry moves instead.
        // Taking 3 out of 5, 3, 2 links 5 to 2 and 2 back to 5.
        if (slot.previousOfOwner != 0) {
            slots_[slot.previousOfOwner].nextOfOwner = slot.nextOfOwner;
        } else {
            slot.ownerObject->firstRoutine_ = slot.nextOfOwner;
        }
        if (slot.nextOfOwner != 0) slots_[slot.nextOfOwner].previousOfOwner = slot.previousOfOwner;
    }
    slot.ownerObject = nullptr;
    slot.nextOfOwner = 0;
    slot.previousOfOwner = 0;
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.coroutine) return;
    slot.coroutine.destroy();
    slot.coroutine = {};
    Unlink(index);
    slot.owner = {};
    slot.stopRequested = false;
    ++slot.generation;
    // On wrapping round, the generation skips 0, the value a default handle holds.
    if (slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(index);
    --running_;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Slot& first = slots_[index];
    Handle h = first.coroutine;
    // Drops the request just served, along with whatever its condition captured, before the
    // routine sets a new one.
    h.promise().wait = {};
    first.resuming = true;
    h.resume();
    // The slot table may have grown while the routine ran.
    Slot& slot = slots_[index];
    slot.resuming = false;
    // Copied out of the promise, because Finish destroys the frame that holds it.
    if (auto error = h.promise().error) {
        Finish(index);
        std::rethrow_exception(error);
    }
    if (h.done() || slot.stopRequested) {
        Finish(index);
        return;
    }
    Enqueue(index);
}

void RoutineScheduler::Enqueue(std::uint32_t index) {
    Slot& slot = slots_[index];
    const WaitRequest& wait = slot.coroutine.promise().wait;
    slot.waitFrame = time_.FrameCount();
    slot.waitStart = wait.kind == WaitKind::RealSeconds ? time_.UnscaledTimeSinceStart()
                                                        : time_.TimeSinceStart();
    const Waiter w{index, slot.generation};
    switch (wait.kind) {
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(w);
            break;
        case WaitKind::PhysicsStep:
            physicsStep_.push_back(w);
            break;
        // Every other kind shares this queue, and Ready tells them apart on each pass.
        default:
            afterUpdate_.push_back(w);
            break;
    }
}

bool RoutineScheduler::Live(const Waiter& w) const {
    const Slot& slot = slots_[w.index];
    if (slot.generation != w.generation || !slot.coroutine) return false;
    if (slot.owner.index != 0 && ResolveHandle(slot.owner) == nullptr) return false;
    return true;
}

bool RoutineScheduler::Ready(Slot& slot) const {
    const WaitRequest& wait = slot.coroutine.promise().wait;
    // Every wait lasts at least until the next frame.
    const bool laterFrame = time_.FrameCount() > slot.waitFrame;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::Seconds:
            // A 0.5 second wait begun at 2.0 is due in the first later frame whose time reaches
            // about 2.49999.
            return laterFrame &&
                   time_.TimeSinceStart() - slot.waitStart + kTimeTolerance >= wait.seconds;
        case WaitKind::RealSeconds:
            return laterFrame &&
                   time_.UnscaledTimeSinceStart() - slot.waitStart + kTimeTolerance >= wait.seconds;
        case WaitKind::Until:
            // An empty condition ends the wait in the next frame, here and for While.
            return laterFrame && (!wait.condition || wait.condition());
        case WaitKind::While:
            return laterFrame && (!wait.condition || !wait.condition());
        case WaitKind::Routine:
            // An unset handle reads as not running, so waiting on one lasts just until the next
            // frame.
            return laterFrame && !IsRunning({wait.otherIndex, wait.otherGeneration});
        case WaitKind::EndOfFrame:
        case WaitKind::PhysicsStep:
            return true;
    }
    return true;
}

void RoutineScheduler::ResumeQueue(std::vector<Waiter>& queue, bool checkReady) {
    if (queue.empty()) return;
    // Routines that wait again while this pass runs land in `queue` behind the ones kept.
    walking_.swap(queue);
    kept_.clear();
    for (const Waiter& w : walking_) {
        if (!Live(w)) {
            // With the generation still matching, the owner is gone but the frame remains, so it
            // ends here. Otherwise the entry is stale and the slot may belong to another routine.
            if (slots_[w.index].generation == w.generation && slots_[w.index].coroutine)
                Finish(w.index);
            continue;
        }
        if (checkReady && !Ready(slots_[w.index])) {
            kept_.push_back(w);
            continue;
        }
        Resume(w.index);
    }
    walking_.clear();
    if (!kept_.empty()) {
        // Kept entries have waited longer, so they go first: if A and C are kept while B resumes
        // and waits again, the queue becomes A, C, B.
        kept_.insert(kept_.end(), queue.begin(), queue.end());
        queue.swap(kept_);
        kept_.clear();
    }
}

void RoutineScheduler::ResumeAfterUpdate() {
    ResumeQueue(afterUpdate_, true);
}
void RoutineScheduler::ResumeEndOfFrame() {
    // No readiness check: being in this queue is enough, and a routine that waits again here
    // resumes at the next call.
    ResumeQueue(endOfFrame_, false);
}
void RoutineScheduler::ResumePhysicsStep() {
    ResumeQueue(physicsStep_, false);
}

}  // namespace duorun
