#include "skins/skin_setter_module_renderer.h"

#include "host/render/shader_property.h"

namespace duorun {

void SkinSetterModuleRenderer::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("baseColorType", baseColorType);
    f("emissionColorType", emissionColorType);
}

void SkinSetterModuleRenderer::SetSkinInternal(const Skin& skin) {
    baseColorId = ShaderProperty::PropertyToID(baseColorReferenceTag);
    emissionColorId = ShaderProperty::PropertyToID(emissionColorReferenceTag);
    Renderer* renderer = Target();
    if (!renderer) return;
    if (ValidateSet(baseColorType))
        renderer->GetMaterial()->SetColor(baseColorId, skin.GetColor(baseColorType));
    if (ValidateSet(emissionColorType))
        renderer->GetMaterial()->SetColor(emissionColorId, skin.GetColor(emissionColorType));
}

}  // namespace duorun
