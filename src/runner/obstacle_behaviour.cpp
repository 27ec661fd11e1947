#include "runner/obstacle_behaviour.h"

namespace duorun {

void ObstacleBehaviour::Disable() {
    for (const Ref<MeshFracture>& piece : _fractureGeometry)
        if (MeshFracture* fracture = piece.Get()) fracture->Fracture();
}

}  // namespace duorun
