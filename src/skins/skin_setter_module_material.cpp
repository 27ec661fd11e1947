#include "skins/skin_setter_module_material.h"

#include "host/render/shader_property.h"

namespace duorun {

void SkinSetterModuleMaterial::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("baseColorType", baseColorType);
    f("emissionColorType", emissionColorType);
}

void SkinSetterModuleMaterial::SetSkinInternal(const Skin& skin) {
    baseColorId = ShaderProperty::PropertyToID(baseColorReferenceTag);
    emissionColorId = ShaderProperty::PropertyToID(emissionColorReferenceTag);
    Material* material = Target();
    if (!material) return;
    material->SetColor(baseColorId, skin.GetColor(baseColorType));
    material->SetColor(emissionColorId, skin.GetColor(emissionColorType));
}

}  // namespace duorun
