/*
 * Writes the base and emission colours of a skin to the target material.
 */
#include "skins/skin_setter_module_material.h"

namespace duorun {

void SkinSetterModuleMaterial::SetSkinInternal(const Skin& skin) {
    // Must precede the writes, which use the numbers it stores.
    LookUpProperties();
    Material* material = Target();
    if (!material) return;
    material->SetColor(baseColorId, skin.GetColor(baseColorType));
    material->SetColor(emissionColorId, skin.GetColor(emissionColorType));
}

}  // namespace duorun
