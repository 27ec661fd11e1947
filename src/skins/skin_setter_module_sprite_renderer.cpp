/*
 * Reflects a sprite tag and a colour tag and applies them to the target sprite renderer.
 */
#include "skins/skin_setter_module_sprite_renderer.h"

namespace duorun {

void SkinSetterModuleSpriteRenderer::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("spriteType", spriteType);
    f("colorType", colorType);
}

void SkinSetterModuleSpriteRenderer::SetSkinInternal(const Skin& skin) {
    SpriteRenderer* sprite = Target();
    if (!sprite) return;
    // The checks are independent: a module may swap the sprite and keep the colour.
    if (ValidateSet(spriteType)) sprite->SetSprite(skin.GetSprite(spriteType));
    if (ValidateSet(colorType)) sprite->SetColor(skin.GetColor(colorType));
}

}  // namespace duorun
