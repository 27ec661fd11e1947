#include "host/render/fracture.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/render/mesh_renderer.h"

namespace duorun {

void MeshFracture::Fracture() {
    Fracture(GetTransform().Position());
}

void MeshFracture::Fracture(const Vector3& impulseOrigin) {
    if (broken_) return;
    broken_ = true;
    const Transform& t = GetTransform();
    debris_.pieces = PiecesCount();
    debris_.seed = seed_;
    debris_.impulseOrigin = impulseOrigin;
    debris_.position = t.Position();
    debris_.rotation = t.Rotation();
    debris_.scale = t.LossyScale();
    debris_.brokenAt = GetWorld().GetTime().TimeSinceStart();
    // Switching a collider off can run hooks that add components to this object: walk by
    // index and look the list up afresh each time.
    GameObject& object = GetGameObject();
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (dynamic_cast<MeshRenderer*>(c) || dynamic_cast<Collider*>(c)) c->SetEnabled(false);
    }
}

void MeshFracture::Reflect(Fields& f) {
    f("piecesCount", piecesCount_);
    f("seed", seed_);
}

DUORUN_REGISTER_COMPONENT(MeshFracture)

}  // namespace duorun
