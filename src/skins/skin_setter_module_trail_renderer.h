// SkinSetterModuleTrailRenderer: colours a trail along its length. Writing a tag applies the active
// skin at once.
#pragma once

#include "host/render/trail_renderer.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleTrailRenderer final : public SkinSetterModule<TrailRenderer> {
public:
    const SkinTag& GradientType() const { return gradientType; }
    void SetGradientType(const SkinTag& tag) {
        gradientType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, gradientType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag gradientType = SkinTag::NotSetGradient;
};

}  // namespace duorun
