/*
 * Reflects the gradient tag and hands the skin's gradient to the target trail. The gradient is
 * fetched only after tag and target pass.
 */
#include "skins/skin_setter_module_trail_renderer.h"

namespace duorun {

void SkinSetterModuleTrailRenderer::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("gradientType", gradientType);
}

void SkinSetterModuleTrailRenderer::SetSkinInternal(const Skin& skin) {
    if (ValidateSet(gradientType))
        if (TrailRenderer* trail = Target())
            trail->SetColorGradient(*skin.GetGradient(gradientType));
}

}  // namespace duorun
