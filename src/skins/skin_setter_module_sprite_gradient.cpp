#include "skins/skin_setter_module_sprite_gradient.h"

#include "host/render/shader_property.h"

namespace duorun {

SkinSetterModuleSpriteGradient::SkinSetterModuleSpriteGradient()
    : topColorId(ShaderProperty::PropertyToID("_TopColor")),
      bottomColorId(ShaderProperty::PropertyToID("_BottomColor")) {
    // made outside any world: the numbers the names have in every world
    if (topColorId < 0) topColorId = ShaderProperty::kTopColor;
    if (bottomColorId < 0) bottomColorId = ShaderProperty::kBottomColor;
}

void SkinSetterModuleSpriteGradient::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("gradientType", gradientType);
}

void SkinSetterModuleSpriteGradient::SetSkinInternal(const Skin& skin) {
    const Gradient& g = *skin.GetGradient(gradientType);
    if (!ValidateSet(gradientType)) return;
    SpriteRenderer* sprite = Target();
    // a gradient without colour keys has no first or last one to give
    if (!sprite || g.ColorKeys().empty()) return;
    const AssetRef<Material>& material = sprite->GetMaterial();
    material->SetColor(topColorId, g.ColorKeys().front().color);
    material->SetColor(bottomColorId, g.ColorKeys().back().color);
}

}  // namespace duorun
