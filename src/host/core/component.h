// Components: what a scene object is made of. Behaviours (behaviour.h) add the frame hooks.
#pragma once

#include <string>
#include <string_view>

#include "host/core/object.h"

namespace duorun {

class GameObject;
class Transform;
class Fields;

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    const std::string& Name() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // The component's own switch; a disabled component gets no enable or frame hooks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy, with the enable hook run.
    bool IsActiveAndEnabled() const { return enableHookRan_; }

    // Declares the component's fields for loading, saving and copying.
    virtual void Reflect(Fields& fields);
    // Name under which content files refer to this type: the one it was registered under /
    // "Component" for a type that never was.
    virtual std::string_view TypeName() const;

protected:
    Component() = default;
    // Counts this component among the UI elements of its object's tree
    // (GameObject::UiElementsAtAndBelow); called by such a component's constructor.
    void CountAsUiElement() { uiElement_ = true; }

    // Lifecycle hooks, in the order the world calls them.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    // OnCreate has run
    bool created_ = false;
    // OnEnable has run and OnDisable has not run since
    bool enableHookRan_ = false;
    // OnDestroy has run
    bool destroyHookRan_ = false;
    // OnDisable is running
    bool disabling_ = false;
    // counted in GameObject::UiElementsAtAndBelow
    bool uiElement_ = false;
};

}  // namespace duorun
