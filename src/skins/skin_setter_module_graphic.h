// SkinSetterModuleGraphic: colours a UI graphic (an image, a text label, anything with a colour).
// Writing a tag applies the active skin at once.
#pragma once

#include "host/ui/graphic.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleGraphic final : public SkinSetterModule<Graphic> {
public:
    const SkinTag& ColorType() const { return colorType; }
    void SetColorType(const SkinTag& tag) {
        colorType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, colorType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag colorType = SkinTag::NotSetColor;
};

}  // namespace duorun
