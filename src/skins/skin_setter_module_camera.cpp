/*
 * Writes the tagged background colour of the applied skin to the target camera; a tag that fails
 * ValidateSet or a null target writes nothing.
 */
#include "skins/skin_setter_module_camera.h"

namespace duorun {

void SkinSetterModuleCamera::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("backgroundColorType", backgroundColorType);
}

void SkinSetterModuleCamera::SetSkinInternal(const Skin& skin) {
    if (ValidateSet(backgroundColorType))
        if (Camera* camera = Target())
            camera->SetBackgroundColor(skin.GetColor(backgroundColorType));
}

}  // namespace duorun
