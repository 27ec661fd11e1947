// GameObject: a named, tagged node of a scene with a transform and components.
// Ownership is a tree: a scene owns its root objects, an object owns its children and its
// components. Everyone else holds a Ref.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/component.h"
#include "host/core/component_cast.h"
#include "host/core/object_list.h"
#include "host/core/recycled_memory.h"
#include "host/core/transform.h"

namespace duorun {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Exact, case-sensitive comparison.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself, all its parents active, and in a scene that runs (not a template).
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }
    GameObject* Parent() const { return parent_; }
    const ObjectList& Children() const { return children_; }
    using ComponentList = std::vector<std::unique_ptr<Component>,
                                      recycled_memory::Allocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components_; }
    // How many UI elements (rect transforms) this object and its descendants carry, inactive
    // ones included: a walk for UI elements skips a tree that has none.
    std::uint32_t UiElementsAtAndBelow() const { return uiElementsBelow_; }

    // A new child at the parent's origin, active.
    GameObject& CreateChild(std::string name);
    // Room for `count` children, however they come and go, so that children added later (up
    // to that many at once) do not grow the list: for an object that receives a burst of
    // objects in play.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }

    // Adds a component; on an object active in the hierarchy its creation and enable hooks
    // run before this returns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }
    // Adds a component made elsewhere (a copy, a loaded one).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&transform_);
        } else {
            for (const auto& c : components_)
                if (auto* t = ComponentCast<T>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // On this object or the nearest parent that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // On this object or its descendants (depth first, in child order); inactive objects are
    // searched only when asked to.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy() && !IsTemplateTree()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (!includeInactive && !child->activeSelf_) continue;
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy() && !IsTemplateTree()) return;
        CollectComponentsBelow(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // This object and its descendants, depth first (parents before children).
    void CollectTree(std::vector<GameObject*>& out);
    // True when the object belongs to a tree that never runs hooks (a template).
    bool IsTemplateTree() const;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    friend class ObjectList;

    GameObject(std::string name, Scene& scene);
    template <class T>
    void CollectComponentsBelow(std::vector<T*>& out, bool includeInactive) const {
        GetComponents(out);
        for (const auto& child : children_)
            if (includeInactive || child->activeSelf_)
                child->CollectComponentsBelow(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> component);
    // Sets the owning scene of this object and its descendants, allocating nothing.
    void SetSceneOfTree(Scene& scene);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    Transform transform_;
    // the owning scene; for a child, the same as its parent's
    Scene* scene_;
    // null at the root of the scene
    GameObject* parent_ = nullptr;
    // in recycled memory, as the objects and components are
    ComponentList components_;
    ObjectList children_;
    // where the object sits in its ObjectList (a hint the list checks before it trusts it)
    std::size_t listSlot_ = 0;
    // components counted as UI elements on this object and its descendants
    std::uint32_t uiElementsBelow_ = 0;
    // Adds `count` (wrapping, to take away) to this object's count and every parent's.
    void CountUiElements(std::uint32_t count);
};

}  // namespace duorun
