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

// The physics knows bodies by their object: a second one on the same object would take the
// first one's place when it goes.
DUORUN_REGISTER_COMPONENT(Body, .OnePerObject())

}  // namespace duorun
