/*
 * Gives the target light the skin's colour for colorType, if tag and target allow.
 */
#include "skins/skin_setter_module_light.h"

namespace duorun {

void SkinSetterModuleLight::SetSkinInternal(const Skin& skin) {
    if (ValidateSet(colorType))
        if (Light* light = Target()) light->SetColor(skin.GetColor(colorType));
}

}  // namespace duorun
