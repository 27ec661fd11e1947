// SkinSetterModuleSkinnedMeshRenderer: names a colour for a skinned mesh renderer but writes
// nothing (the setter never attaches it).
#pragma once

#include "host/render/skinned_mesh_renderer.h"
#include "skins/skin_setter_module_colors.h"

namespace duorun {

class SkinSetterModuleSkinnedMeshRenderer final
    : public SkinSetterModuleColor<SkinnedMeshRenderer> {};

}  // namespace duorun
