// Instantiate: copies of object trees, made field by field through Reflect.
//
// The copy holds a copy of every object of the original's tree (name, tag, active flag,
// placement, children) and of every component (enabled flag and reflected fields). A reference
// (Ref, event binding) that points into the original's tree points at the matching copy; every
// other reference, and every asset, is kept. The whole copy is built first; then, if it is
// active in its new place, the creation and enable hooks of its components run in hierarchy
// order, as for a loaded object. Copies made into the template scene run no hooks.
//
// Placement:
//   - no parent: at the root of the active scene, at the original's world position and rotation;
//   - a parent, worldPositionStays false: under the parent with the original's local placement;
//   - a parent, worldPositionStays true: under the parent, keeping the original's world placement;
//   - a position and rotation: there, in world space (under the parent when given).
//
// Every component type in the tree must be registered in the world's TypeRegistry; otherwise
// nothing is made, the log gets an error naming the type, and the result is null.
#pragma once

#include <type_traits>

#include "host/core/component.h"
#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/transform.h"

namespace duorun {

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

// Puts `copy`, a copy of `original` made by Instantiate, back into the state the copy had
// when it was made: the tag and active flag of every object below its root, the enabled flag
// and reflected fields of every component (references into `original`'s tree again point at
// the matching object of `copy`'s), the local placement of every transform. The root's own
// active flag and parent are left as they are; no hook runs. Returns false, changing nothing,
// when the two trees no longer have the same shape (objects or components added or removed).
bool Reinstate(const GameObject& original, GameObject& copy);

namespace instantiate_detail {

struct Placement {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    // whether position and rotation below are given
    bool posed = false;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

// Copies `original`'s object tree; returns the copy of `original` itself.
Component* InstantiateComponent(const Component& original, const Placement& placement);

}  // namespace instantiate_detail

// A copy of the component's whole object; returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original,
                                                        Transform* parent = nullptr,
                                                        bool worldPositionStays = false) {
    instantiate_detail::Placement placement;
    placement.parent = parent;
    placement.worldPositionStays = worldPositionStays;
    return static_cast<T*>(instantiate_detail::InstantiateComponent(original, placement));
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation,
                                                        Transform* parent = nullptr) {
    instantiate_detail::Placement placement;
    placement.parent = parent;
    placement.posed = true;
    placement.position = position;
    placement.rotation = rotation;
    return static_cast<T*>(instantiate_detail::InstantiateComponent(original, placement));
}

}  // namespace duorun
