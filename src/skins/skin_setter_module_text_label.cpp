/*
 * Reflects the outline tag and applies its colour to the target label, converting to Color32 on
 * the way; an unset tag or null target changes nothing.
 */
#include "skins/skin_setter_module_text_label.h"

namespace duorun {

void SkinSetterModuleTextLabel::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("outlineColorType", outlineColorType);
}

void SkinSetterModuleTextLabel::SetSkinInternal(const Skin& skin) {
    if (ValidateSet(outlineColorType))
        if (TextLabel* label = Target())
            label->SetOutlineColor(Color32::FromColor(skin.GetColor(outlineColorType)));
}

}  // namespace duorun
