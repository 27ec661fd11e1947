#include "runner/obstacle_behaviour.h"

#include "host/reflect.h"

namespace duorun {

void ObstacleBehaviour::Disable() {
    for (const Ref<MeshFracture>& piece : _fractureGeometry)
        if (MeshFracture* fracture = piece.Get()) fracture->Fracture();
}

void ObstacleBehaviour::Reflect(Fields& f) {
    f("_type", _type);
    f("_fractureGeometry", _fractureGeometry);
}

}  // namespace duorun
