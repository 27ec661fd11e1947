// SkinSetterModuleLight: colours a light. Writing a tag applies the active skin at once.
#pragma once

#include "host/render/light.h"
#include "skins/skin_setter_module_colors.h"

namespace duorun {

class SkinSetterModuleLight final : public SkinSetterModuleColor<Light> {
protected:
    void SetSkinInternal(const Skin& skin) override;
};

}  // namespace duorun
