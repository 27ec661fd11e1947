/*
 * Writes up to two tagged colours to the target renderer's material.
 */
#include "skins/skin_setter_module_renderer.h"

namespace duorun {

void SkinSetterModuleRenderer::SetSkinInternal(const Skin& skin) {
    LookUpProperties();
    Renderer* renderer = Target();
    if (!renderer) return;
    // GetMaterial is reached only after a tag validates, so with neither set the material is not
    // requested.
    if (ValidateSet(baseColorType))
        renderer->GetMaterial()->SetColor(baseColorId, skin.GetColor(baseColorType));
    if (ValidateSet(emissionColorType))
        renderer->GetMaterial()->SetColor(emissionColorId, skin.GetColor(emissionColorType));
}

}  // namespace duorun
