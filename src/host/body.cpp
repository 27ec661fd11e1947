/*
 * Registers the object with the world's Physics while the component is enabled; registered_ keeps
 * the destructor from removing it again after OnDisable.
 */
#include "host/body.h"

#include "host/physics.h"
#include "host/world.h"

namespace duorun {

Body::~Body() {
    if (!registered_) return;
    if (Physics* physics = GetWorld().TryGet<Physics>()) physics->RemoveBody(GetGameObject());
}

void Body::OnEnable() {
    GetWorld().Get<Physics>().AddBody(GetGameObject());
    registered_ = true;
}

void Body::OnDisable() {
    if (!registered_) return;
    GetWorld().Get<Physics>().RemoveBody(GetGameObject());
    registered_ = false;
}

}  // namespace duorun
