// SkinSetterModuleRenderer: colours a renderer (a mesh, a trail, particles: anything but a
// sprite) through its own material copy, so other renderers of the shared material keep theirs.
// Each colour is written only when its tag is set. Writing a tag applies the active skin at
// once.
#pragma once

#include "host/render/renderer.h"
#include "skins/skin_setter_module_colors.h"

namespace duorun {

class SkinSetterModuleRenderer final : public SkinSetterModuleMaterialColors<Renderer> {
protected:
    void SetSkinInternal(const Skin& skin) override;
};

}  // namespace duorun
