// SkinSetterGroupGraphic: flips the UI graphics of its setters between two colour tags. A
// graphic on the second tag goes to the first, any other to the second; each write shows at
// once. Initialize must have run before the first Toggle.
#pragma once

#include "skins/skin_setter_group.h"
#include "skins/skin_tag.h"

namespace duorun {

class SkinSetterGroupGraphic final : public SkinSetterGroup {
public:
    SkinSetterGroupGraphic() = default;

    void Toggle() override;

    const SkinTag& SkinColorTypeOne() const { return skinColorTypeOne; }
    void SetSkinColorTypeOne(const SkinTag& tag) { skinColorTypeOne = tag; }
    const SkinTag& SkinColorTypeTwo() const { return skinColorTypeTwo; }
    void SetSkinColorTypeTwo(const SkinTag& tag) { skinColorTypeTwo = tag; }

    // Fields: targetsSkinSetters, skinColorTypeOne, skinColorTypeTwo.
    void Reflect(Fields& fields) override;

private:
    SkinTag skinColorTypeOne = SkinTag::NotSetColor;
    SkinTag skinColorTypeTwo = SkinTag::NotSetColor;
};

}  // namespace duorun
