// CameraImpulseSource: a component of the camera rig that emits impulses from its object's
// position through the world's impulse port (camera_impulse.h).
#pragma once

#include <string_view>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/transform.h"
#include "host/ports/camera_impulse.h"

namespace duorun {

class CameraImpulseSource final : public Component {
public:
    // Direction and strength of an impulse generated without arguments.
    Vector3 defaultVelocity{0, -1, 0};

    // The shape of the impulses this source emits / null for none. Replaceable at any time;
    // an impulse takes the shape in force when it is generated.
    const AssetRef<ImpulseSignalShape>& SignalShape() const { return signalShape_; }
    void SetSignalShape(AssetRef<ImpulseSignalShape> shape) { signalShape_ = std::move(shape); }

    // At the object's world position, with the default velocity.
    void GenerateImpulse() { GenerateImpulseAt(GetTransform().Position(), defaultVelocity); }
    void GenerateImpulse(const Vector3& velocity) {
        GenerateImpulseAt(GetTransform().Position(), velocity);
    }
    // The default velocity scaled by `force`.
    void GenerateImpulseWithForce(float force) {
        GenerateImpulseAt(GetTransform().Position(), defaultVelocity * force);
    }
    void GenerateImpulseAt(const Vector3& position, const Vector3& velocity);

    void Reflect(Fields& fields) override;

private:
    AssetRef<ImpulseSignalShape> signalShape_;
};

}  // namespace duorun
