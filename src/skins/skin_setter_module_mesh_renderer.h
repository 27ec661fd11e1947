// SkinSetterModuleMeshRenderer: names a colour for a mesh renderer but writes nothing (the setter
// never attaches it).
#pragma once

#include "host/render/mesh_renderer.h"
#include "skins/skin_setter_module_colors.h"

namespace duorun {

class SkinSetterModuleMeshRenderer final : public SkinSetterModuleColor<MeshRenderer> {};

}  // namespace duorun
