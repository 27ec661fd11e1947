/*
 * Keeps copies of a template object for reuse instead of creating and destroying them each time.
 * Make is the one place that creates copies and records them, and both Prepare and Take go through
 * it. A copy then moves between the idle list and use: Take pops it and places it, Release resets
 * it and pushes it back. The slot table must agree with the idle list, so each push or pop of a
 * copy also updates its idle flag there. SetTemplate has to come first, since without a template
 * and keeper no copy can be made.
 */
#include "host/content/object_pool.h"

#include <algorithm>
#include <string>

#include "host/content/instantiate.h"
#include "host/core/world.h"

namespace duorun {

void PoolReleaseHooks::Remove(const void* owner) {
    std::erase_if(hooks_, [owner](const auto& entry) { return entry.first == owner; });
}

void PoolReleaseHooks::Run(GameObject& released) const {
    // A hook must not add or remove hooks here, as changing the vector would invalidate this
    // iteration.
    for (const auto& [owner, hook] : hooks_) hook(released);
}

void ObjectPool::SetTemplate(const GameObject& original, Transform& keeper) {
    Clear();
    original_ = Ref<GameObject>(const_cast<GameObject*>(&original));
    keeper_ = Ref<Transform>(&keeper);
}

Transform* ObjectPool::Holder() {
    // A holder already due for destruction counts as gone, so copies are not parked under an
    // object about to vanish with them.
    if (GameObject* holder = holder_.Get(); holder && !holder->IsDestroyRequested())
        return &holder->GetTransform();
    Transform* keeper = keeper_.Get();
    const GameObject* original = original_.Get();
    if (!keeper || !original) return nullptr;
    GameObject& holder = keeper->GetGameObject().CreateChild(original->Name() + " (idle copies)");
    holder.SetActive(false);
    holder_ = Ref<GameObject>(&holder);
    return &holder.GetTransform();
}

ObjectPool::CopyState* ObjectPool::StateOf(const GameObject& copy) {
    const ObjectHandle handle = copy.Handle();
    if (handle.index >= stateAt_.size()) return nullptr;
    CopyState& state = stateAt_[handle.index];
    // Slots are reused, so the index alone proves nothing: if the pool recorded generation 2 and
    // the object now there has 3, it is a stranger.
    return state.generation == handle.generation ? &state : nullptr;
}

const ObjectPool::CopyState* ObjectPool::StateOf(const GameObject& copy) const {
    return const_cast<ObjectPool*>(this)->StateOf(copy);
}

GameObject* ObjectPool::Make() {
    const GameObject* original = original_.Get();
    Transform* holder = Holder();
    if (!original || !holder) return nullptr;
    GameObject* copy = Instantiate(*original, holder, false);
    if (!copy) return nullptr;
    made_.emplace_back(copy);
    const ObjectHandle handle = copy->Handle();
    // Grows at least twofold to keep resizes rare: with 10 entries, index 10 gives 20 and index 50
    // gives 51.
    if (stateAt_.size() <= handle.index)
        stateAt_.resize(std::max<std::size_t>(handle.index + 1, 2 * stateAt_.size()));
    stateAt_[handle.index] = {handle.generation, false};
    // Every copy can wait idle at once: releasing never grows the list.
    if (idle_.capacity() < made_.size()) idle_.reserve(made_.capacity());
    return copy;
}

bool ObjectPool::Prepare(int count) {
    if (count > 0) {
        idle_.reserve(static_cast<std::size_t>(count));
        made_.reserve(made_.size() + static_cast<std::size_t>(count));
    }
    while (static_cast<int>(idle_.size()) < count) {
        GameObject* copy = Make();
        if (!copy) return false;
        idle_.emplace_back(copy);
        StateOf(*copy)->idle = true;
    }
    return true;
}

GameObject* ObjectPool::Take(Transform* parent) {
    GameObject* copy = nullptr;
    while (!idle_.empty() && !copy) {
        copy = idle_.back().Get();
        idle_.pop_back();
        if (!copy) continue;
        // Cleared as soon as the copy leaves the list; otherwise its next Release would take it
        // for idle and return early.
        if (CopyState* state = StateOf(*copy)) state->idle = false;
        if (copy->IsDestroyRequested()) copy = nullptr;
    }
    if (!copy) copy = Make();
    if (!copy) return nullptr;
    // Where a new copy would stand: the template's local placement (Reinstate put it back).
    if (parent) {
        copy->GetTransform().SetParent(parent, false);
        return copy;
    }
    // A root of the active scene, as Instantiate makes one; moved there while inactive, so
    // that its hooks run where it lives.
    const bool active = copy->ActiveSelf();
    // Leaving the inactive holder while active would run the enable hooks before the move to the
    // active scene.
    if (active) copy->SetActive(false);
    copy->GetTransform().SetParent(nullptr, false);
    World& world = copy->GetWorld();
    if (&copy->GetScene() != &world.ActiveScene()) world.MoveToScene(*copy, world.ActiveScene());
    if (active) copy->SetActive(true);
    return copy;
}

bool ObjectPool::Owns(const GameObject& copy) const {
    return StateOf(copy) != nullptr;
}

bool ObjectPool::IsIdle(const GameObject& copy) const {
    const CopyState* state = StateOf(copy);
    return state && state->idle;
}

void ObjectPool::Release(GameObject& copy) {
    if (copy.IsDestroyRequested() || IsIdle(copy)) return;
    World& world = copy.GetWorld();
    const GameObject* original = original_.Get();
    // The holder is requested just for the pool's own copies, so releasing a foreign object never
    // creates one.
    Transform* holder = Owns(copy) ? Holder() : nullptr;
    if (!original || !holder) {
        world.Destroy(&copy);
        return;
    }
    // Out of the active tree first: its behaviours are disabled and their routines end.
    copy.GetTransform().SetParent(holder, false);
    // Under the inactive holder, setting the flag back to active does not activate the copy in the
    // tree.
    if (copy.ActiveSelf() != original->ActiveSelf()) copy.SetActive(original->ActiveSelf());
    if (const auto* hooks = world.TryGet<PoolReleaseHooks>()) hooks->Run(copy);
    // A hook that destroyed the copy has had it: it is not kept.
    if (fresh_ && !world.ForgetLifecycle(copy)) return;
    if (!Reinstate(*original, copy)) {
        world.Destroy(&copy);
        return;
    }
    idle_.emplace_back(&copy);
    StateOf(copy)->idle = true;
}

void ObjectPool::Clear() {
    if (GameObject* holder = holder_.Get()) holder->GetWorld().Destroy(holder);
    holder_.Reset();
    idle_.clear();
    made_.clear();
    stateAt_.clear();
}

}  // namespace duorun
