// SkinSetterModuleTextLabel: colours a text label's outline (8-bit channels: each clamped to 0..1,
// times 255, rounded to the nearest with halves to even). Writing a tag applies the active skin at
// once.
#pragma once

#include "host/ui/text_label.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleTextLabel final : public SkinSetterModule<TextLabel> {
public:
    const SkinTag& OutlineColorType() const { return outlineColorType; }
    void SetOutlineColorType(const SkinTag& tag) {
        outlineColorType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, outlineColorType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag outlineColorType = SkinTag::NotSetColor;
};

}  // namespace duorun
