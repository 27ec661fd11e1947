// SkinSetterModuleSpriteGradient: colours a sprite drawn with the two-colour gradient shader
// ("Shader Graphs/Gradient"): the gradient's first colour key goes to "_TopColor" and its last
// to "_BottomColor" of the sprite renderer's own material copy. Writing the tag applies the
// active skin at once.
#pragma once

#include <cstdint>

#include "host/render/sprite_renderer.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleSpriteGradient final : public SkinSetterModule<SpriteRenderer> {
public:
    // The shader whose sprites this module colours.
    static constexpr const char* kGradientShader = "Shader Graphs/Gradient";

    SkinSetterModuleSpriteGradient();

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
    // the property numbers of "_TopColor" and "_BottomColor", looked up once
    std::int32_t topColorId;
    std::int32_t bottomColorId;
};

}  // namespace duorun
