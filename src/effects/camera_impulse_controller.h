// CameraImpulseController: carries out the effects manager's camera shakes by firing the
// camera rig's impulse source with the signal shape of the requested strength.
#pragma once

#include <string_view>

#include "effects/camera_impulse_type.h"
#include "host/core/ref.h"
#include "host/ports/camera_impulse_source.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class CameraImpulseController : public BehaviourSingleton<CameraImpulseController> {
public:
    // All set in the editor.
    Ref<CameraImpulseSource> impulseSource;
    AssetRef<ImpulseSignalShape> lightSignal;
    AssetRef<ImpulseSignalShape> mediumSignal;
    AssetRef<ImpulseSignalShape> heavySignal;

    CameraImpulseSource* ImpulseSource() const { return impulseSource.Get(); }

    // Puts the shape of `impulseType` on the source (another value keeps the current shape)
    // and has the source generate one impulse with its own defaults. The shape stays on the
    // source afterwards.
    void GenerateImpulse(CameraImpulseType impulseType);

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace duorun
