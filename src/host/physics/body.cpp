#include "host/physics/body.h"

#include "host/content/type_registry.h"
#include "host/core/world.h"
#include "host/physics/physics.h"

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

DUORUN_REGISTER_COMPONENT(Body)

}  // namespace duorun
