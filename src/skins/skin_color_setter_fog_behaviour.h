// SkinColorSetterFogBehaviour: colours the scene fog from a skin gradient. It switches the fog
// on when it is created; ChangeSkin(skin) sets the fog colour to the gradient of `FogCT` at
// 1 - fogColorGradientRelativeHeight (the middle, by default). The tag is not checked: an
// unset or missing one gives the skins' shared default gradient.
#pragma once

#include "host/core/behaviour.h"
#include "skins/skin.h"
#include "skins/skin_tag.h"

namespace duorun {

class SkinColorSetterFogBehaviour final : public Behaviour {
public:
    SkinColorSetterFogBehaviour() = default;

    SkinTag FogCT = SkinTag::NotSetGradient;

    float FogColorGradientRelativeHeight() const { return fogColorGradientRelativeHeight; }
    void SetFogColorGradientRelativeHeight(float value) { fogColorGradientRelativeHeight = value; }

    // No skin: nothing.
    void ChangeSkin(const SkinRef& skin);

    // Fields: FogCT, fogColorGradientRelativeHeight.
    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    // where on the gradient the fog colour is taken, counted from the gradient's end
    float fogColorGradientRelativeHeight = 0.5f;
};

}  // namespace duorun
