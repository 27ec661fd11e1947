/*
 * Breaks an obstacle by asking each of its pieces to fracture, skipping empty references; the
 * obstacle's colour plays no part in it.
 */
#include "runner/obstacle_behaviour.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void ObstacleBehaviour::Disable() {
    for (const Ref<MeshFracture>& piece : _fractureGeometry)
        if (MeshFracture* fracture = piece.Get()) fracture->Fracture();
}

void ObstacleBehaviour::Reflect(Fields& f) {
    f("_type", _type);
    f("_fractureGeometry", _fractureGeometry);
}

DUORUN_REGISTER_COMPONENT(ObstacleBehaviour)

}  // namespace duorun
