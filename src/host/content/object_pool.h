// ObjectPool: copies of one template, made ahead and used again, for objects that the game
// makes and drops over and over (reward icons, text pop-ups). Prepare makes the copies before
// they are needed (at level start); Take hands out an idle one, placed under a parent as
// Instantiate(template, parent, false) would place a new copy; Release takes it back. A copy
// taken again starts as a new copy would: on release it leaves the active tree (its behaviours
// are disabled and their routines end), every room that keeps state about objects drops its
// share (the tween room kills the tweens of the copy's tree, see PoolReleaseHooks), and every
// object, component and field of the copy is put back as the template has it (Reinstate).
// Idle copies wait, inactive, under a holder object of the pool's own, so that no lookup of
// active objects and no walk of the scene they are used in finds them.
//
// By default only the creation and start hooks differ from a new copy: they ran once, in the
// copy's first use. So a reflected field that a creation hook fills goes back to the
// template's value, and what a hook set up outside the reflected fields stays. A pool of fresh
// copies (SetFreshCopies) is for templates whose components rely on their creation or start
// hooks for every use (a skin setter finds its targets and subscribes there, and applies the
// theme when it starts): a released copy gets its destroy hooks, as a destroyed one would, and
// the next Take runs its creation, enable and start hooks again, as for a new copy
// (World::ForgetLifecycle). Either way, everything a copy's components keep outside their
// reflected fields is theirs to reset when disabled (or, in a pool of fresh copies, destroyed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/ref.h"
#include "host/core/transform.h"

namespace duorun {

// What a world's rooms must forget about a copy when a pool takes it back: a room that this
// one may not include (the tweens) adds a hook when it starts keeping such state. Kept in the
// world's per-type storage (World::Get<PoolReleaseHooks>()).
class PoolReleaseHooks {
public:
    using Hook = std::function<void(GameObject& released)>;

    // `owner` names the hook for Remove.
    void Add(const void* owner, Hook hook) { hooks_.emplace_back(owner, std::move(hook)); }
    void Remove(const void* owner);
    // Runs every hook, in the order added, for the root of a released copy.
    void Run(GameObject& released) const;

private:
    std::vector<std::pair<const void*, Hook>> hooks_;
};

class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    // Leaves the copies: the idle ones go with the keeper's object (call Clear to drop them
    // sooner), the ones in use live on as plain objects.
    ~ObjectPool() = default;

    // Copies of `original` from now on; idle copies wait under a new, inactive holder object
    // below `keeper`. Clears the pool first.
    void SetTemplate(const GameObject& original, Transform& keeper);
    // Whether taken copies start as new ones, creation and start hooks included (see above).
    void SetFreshCopies(bool fresh) { fresh_ = fresh; }
    bool FreshCopies() const { return fresh_; }
    // The template / null when none is set or it is gone.
    const GameObject* Template() const { return original_.Get(); }

    // Makes copies until `count` wait idle. Returns false when the template is gone or cannot
    // be copied (Instantiate has logged why).
    bool Prepare(int count);
    // An idle copy (a new one when none waits) under `parent` with the template's local
    // placement, active as the template is, its enable hooks run / null when the template is
    // gone or cannot be copied.
    GameObject* Take(Transform* parent);
    template <class T>
    T* Take(Transform* parent) {
        GameObject* copy = Take(parent);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    // Takes a copy back: it leaves its place, is reset (its own active flag too) and waits for
    // the next Take. A copy that this pool did not make (or made before the last Clear), one
    // changed in shape, or any copy once the template or the keeper is gone, is destroyed
    // instead. Releasing an idle copy again does nothing.
    void Release(GameObject& copy);

    // Destroys the idle copies and the holder, and forgets the copies in use: released later,
    // they are destroyed. The template stays set; Prepare makes a new holder.
    void Clear();

    std::size_t IdleCount() const { return idle_.size(); }
    // The idle copy at `i`, in the order they were released (Take hands out the last one) /
    // null past the end or when it is gone.
    GameObject* Idle(std::size_t i) const { return i < idle_.size() ? idle_[i].Get() : nullptr; }
    // Copies this pool made since the last Clear, idle or in use.
    std::size_t MadeCount() const { return made_.size(); }

    // Whether `copy` is one this pool made since the last Clear, idle or in use.
    bool Owns(const GameObject& copy) const;

private:
    bool IsIdle(const GameObject& copy) const;
    GameObject* Make();
    Transform* Holder();

    // the template / empty while none is set
    Ref<GameObject> original_;
    // where the holder is made / empty while none is set
    Ref<Transform> keeper_;
    // the inactive object idle copies wait under / empty until the first Prepare or Take
    Ref<GameObject> holder_;
    // copies ready for Take, the one released last at the back
    std::vector<Ref<GameObject>> idle_;
    // every copy made since the last Clear
    std::vector<Ref<GameObject>> made_;
    bool fresh_ = false;
    // What the pool knows of each copy, by the copy's slot in the world's object table, so
    // that telling whether a copy is its own (or idle) costs one look, not a walk of all of
    // them: the generation of the copy made in that slot (0: none of this pool's), and whether
    // it waits idle.
    struct CopyState {
        std::uint32_t generation = 0;
        bool idle = false;
    };
    std::vector<CopyState> stateAt_;
    CopyState* StateOf(const GameObject& copy);
    const CopyState* StateOf(const GameObject& copy) const;
};

}  // namespace duorun
