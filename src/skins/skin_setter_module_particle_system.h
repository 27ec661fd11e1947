// SkinSetterModuleParticleSystem: colours a particle system: its start colour, colour over lifetime
// and colour by speed. Writing a tag applies the active skin at once.
#pragma once

#include "host/render/particle_system.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleParticleSystem final : public SkinSetterModule<ParticleSystem> {
public:
    const SkinTag& StartColorType() const { return startColorType; }
    void SetStartColorType(const SkinTag& tag) {
        startColorType = tag;
        SetSkin();
    }
    const SkinTag& GradientColorOverLifetimeType() const { return gradientColorOverLifetimeType; }
    void SetGradientColorOverLifetimeType(const SkinTag& tag) {
        gradientColorOverLifetimeType = tag;
        SetSkin();
    }
    const SkinTag& GradientColorBySpeedType() const { return gradientColorBySpeedType; }
    void SetGradientColorBySpeedType(const SkinTag& tag) {
        gradientColorBySpeedType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, startColorType, gradientColorOverLifetimeType,
    // gradientColorBySpeedType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag startColorType = SkinTag::NotSetColor;
    SkinTag gradientColorOverLifetimeType = SkinTag::NotSetGradient;
    SkinTag gradientColorBySpeedType = SkinTag::NotSetGradient;
};

}  // namespace duorun
