/*
 * Gives the target graphic the skin's colour for colorType, provided the tag validates and a
 * target exists.
 */
#include "skins/skin_setter_module_graphic.h"

namespace duorun {

void SkinSetterModuleGraphic::SetSkinInternal(const Skin& skin) {
    if (ValidateSet(colorType))
        if (Graphic* graphic = Target()) graphic->SetColor(skin.GetColor(colorType));
}

}  // namespace duorun
