#include "host/core/game_object.h"

#include "host/core/scene.h"
#include "host/core/world.h"

namespace duorun {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {
    transform_.gameObject_ = this;
}

GameObject::~GameObject() {
    // Children and components go first; the transform, a member, goes last.
    children_.clear();
    components_.clear();
}

bool GameObject::IsTemplateTree() const {
    return !scene_->RunsHooks();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return scene_->RunsHooks() && scene_->IsLoaded();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive =
        parent_ ? parent_->ActiveInHierarchy() : (scene_->RunsHooks() && scene_->IsLoaded());
    // The switch is thrown before any hook runs: as an activated tree reads as active in its
    // creation and enable hooks, a deactivated one reads as inactive in its disable hooks, so a
    // lookup made from one finds none of the objects going out.
    activeSelf_ = active;
    if (!parentActive) return;
    if (active) {
        GetWorld().OnActivated(*this);
    } else {
        GetWorld().OnDeactivating(*this);
    }
}

GameObject& GameObject::CreateChild(std::string name) {
    auto child = std::unique_ptr<GameObject>(new GameObject(std::move(name), *scene_));
    GameObject& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    // Needs the parent link set above, since the child's state is read through it.
    if (ref.ActiveInHierarchy()) GetWorld().OnActivated(ref);
    return ref;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (ref.uiElement_) CountUiElements(1);
    GetWorld().OnComponentAttached(ref);
}

void GameObject::CountUiElements(std::uint32_t count) {
    for (GameObject* o = this; o; o = o->parent_) o->uiElementsBelow_ += count;
}

void GameObject::SetSceneOfTree(Scene& scene) {
    scene_ = &scene;
    for (const auto& child : children_) child->SetSceneOfTree(scene);
}

void GameObject::CollectTree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (const auto& child : children_) child->CollectTree(out);
}

}  // namespace duorun
