/*
 * Forwards a component's object queries to the game object that owns it, so those calls need an
 * attached component, and passes changes of its switch on to the world.
 */
#include "host/core/component.h"

#include <typeinfo>

#include "host/core/type_name.h"

#include "host/core/game_object.h"
#include "host/core/world.h"

namespace duorun {

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}
const std::string& Component::Name() const {
    return gameObject_->Name();
}
const std::string& Component::Tag() const {
    return gameObject_->Tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment there is no object, so only the flag changes.
    if (gameObject_) GetWorld().OnComponentEnabledChanged(*this);
}

void Component::Reflect(Fields&) {}

std::string_view Component::TypeName() const {
    // The lookup uses the most derived class, so an unregistered subclass reports "Component" even
    // if its base is registered.
    std::string_view recorded = RecordedTypeName(typeid(*this));
    return recorded.empty() ? std::string_view("Component") : recorded;
}

}  // namespace duorun
