/*
 * Passes an outline colour tag for a text label through its skin setter to the text label module.
 */
#include "skins/text_label_extensions.h"

#include "host/ui/text_label.h"
#include "skins/skin_setter_of.h"

namespace duorun {

void TextLabelExtensions::SkinSetOutlineColorType(TextLabel& textLabel, const SkinTag& skinTag) {
    SkinSetterOf(textLabel).GetModuleSafe<SkinSetterModuleTextLabel>().SetOutlineColorType(skinTag);
}

}  // namespace duorun
