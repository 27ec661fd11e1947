/*
 * Empties this object of children and refills it with copies of a template scattered through a box
 * around its position. Each copy takes three draws from the world's shared generator, then goes
 * through the instantiate hook when one is set, or through the engine's copy otherwise.
 */
#include "assistance/template_bounded_field_instantiator.h"

#include "assistance/shared_random.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/transform.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// The engine's deep copy of the template, placed at `position` under `parent`.
GameObject* InstantiateCopy(GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform& parent) {
    return duorun::Instantiate(original, position, rotation, &parent);
}

}  // namespace

void TemplateBoundedFieldInstantiator::Reflect(Fields& f) {
    f("template", template_);
    f("bounds", bounds);
    f("quantity", quantity);
}

void TemplateBoundedFieldInstantiator::Instantiate() {
    GameObject* original = template_.Get();
    if (!original) {
        GetWorld().GetLog().Error("TemplateBoundedFieldInstantiator: no template assigned");
        return;
    }
    Transform& self = GetTransform();
    World& world = GetWorld();
    // Counting down from ChildCount() - 1 to 0 keeps the indices still to visit valid even if a
    // child leaves the list. A quantity of zero or less still gets this clearing.
    for (int i = self.ChildCount(); i-- > 0;) world.Destroy(&self.Child(i).GetGameObject());

    const Vector3 origin = self.Position();
    const Vector3 min = bounds.Min();
    const Vector3 max = bounds.Max();
    Random& random = SharedRandom();
    for (std::int32_t i = 0; i < quantity; ++i) {
        // Separate statements fix the order x, y, z; as constructor arguments the draws could run
        // in any order and a seed would not repeat.
        const float x = random.Range(min.x, max.x);
        const float y = random.Range(min.y, max.y);
        const float z = random.Range(min.z, max.z);
        // Only the position is added, so the object's rotation and scale do not affect the box. At
        // x = 10 with the default bounds, copies land between -15 and 35.
        const Vector3 position = origin + Vector3(x, y, z);
        if (instantiate) {
            instantiate(*original, position, math::Identity(), self);
        } else {
            InstantiateCopy(*original, position, math::Identity(), self);
        }
    }
}

DUORUN_REGISTER_COMPONENT(TemplateBoundedFieldInstantiator)

}  // namespace duorun
