// SkinSetterModuleGraphic: colours a UI graphic (an image, a text label, anything with a colour).
// Writing a tag applies the active skin at once.
#pragma once

#include "host/ui/graphic.h"
#include "skins/skin_setter_module_colors.h"

namespace duorun {

class SkinSetterModuleGraphic final : public SkinSetterModuleColor<Graphic> {
protected:
    void SetSkinInternal(const Skin& skin) override;
};

}  // namespace duorun
