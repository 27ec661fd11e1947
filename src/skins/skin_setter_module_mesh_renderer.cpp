/*
 * Reflects the colour tag after the base module's fields, applying nothing.
 */
#include "skins/skin_setter_module_mesh_renderer.h"

namespace duorun {

void SkinSetterModuleMeshRenderer::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("colorType", colorType);
}

}  // namespace duorun
