// CameraImpulseSource: a component of the camera rig that emits impulses from its object's
// position through the world's impulse port (camera_impulse.h).
#pragma once

#include <string_view>

#include "host/camera_impulse.h"
#include "host/component.h"
#include "host/math.h"
#include "host/transform.h"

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
    std::string_view TypeName() const override { return "CameraImpulseSource"; }

private:
    AssetRef<ImpulseSignalShape> signalShape_;
};

}  // namespace duorun
