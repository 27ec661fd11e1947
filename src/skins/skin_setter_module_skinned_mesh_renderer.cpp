/*
 * Reflects the colour tag after the base module's fields, applying nothing.
 */
#include "skins/skin_setter_module_skinned_mesh_renderer.h"

namespace duorun {

void SkinSetterModuleSkinnedMeshRenderer::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("colorType", colorType);
}

}  // namespace duorun
