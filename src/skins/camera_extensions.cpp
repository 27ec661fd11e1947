/*
 * Passes a camera's background colour tag to the camera module of the SkinSetter that SkinSetterOf
 * yields.
 */
#include "skins/camera_extensions.h"

#include "host/render/camera.h"
#include "skins/skin_setter_of.h"

namespace duorun {

void CameraExtensions::SkinSetBackgroundColorType(Camera& camera, const SkinTag& skinTag) {
    SkinSetterOf(camera).GetModuleSafe<SkinSetterModuleCamera>().SetBackgroundColorType(skinTag);
}

}  // namespace duorun
