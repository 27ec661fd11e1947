/*
 * Counts each pass, then calls the active and enabled handlers among the object's components, in
 * component order, for layer 0.
 */
#include "host/render/animator.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"

namespace duorun {

void Animator::OnLateUpdate() {
    ++passes_;
    for (const auto& component : GetGameObject().Components())
        if (auto* handler = dynamic_cast<IAnimatorIKHandler*>(component.get()))
            if (component->IsActiveAndEnabled()) handler->OnAnimatorIK(0);
}

DUORUN_REGISTER_COMPONENT(Animator)

}  // namespace duorun
