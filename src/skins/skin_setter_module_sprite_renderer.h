// SkinSetterModuleSpriteRenderer: gives a sprite renderer its sprite and colour. Writing a tag
// applies the active skin at once.
#pragma once

#include "host/render/sprite_renderer.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleSpriteRenderer final : public SkinSetterModule<SpriteRenderer> {
public:
    const SkinTag& SpriteType() const { return spriteType; }
    void SetSpriteType(const SkinTag& tag) {
        spriteType = tag;
        SetSkin();
    }
    const SkinTag& ColorType() const { return colorType; }
    void SetColorType(const SkinTag& tag) {
        colorType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, spriteType, colorType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag spriteType = SkinTag::NotSetSprite;
    SkinTag colorType = SkinTag::NotSetColor;
};

}  // namespace duorun
