// SkinSetterModuleMaterial: colours a material asset (set in content; it is never found on the
// object) and so every renderer that shares it. It writes both colours without checking the
// tags: a not-set tag writes transparent black, the skin's answer for a tag it lacks. The
// setter's fallback module, for an object that carries nothing else to colour. Writing a tag
// applies the active skin at once.
#pragma once

#include "host/render/material.h"
#include "skins/skin_setter_module_colors.h"

namespace duorun {

class SkinSetterModuleMaterial final : public SkinSetterModuleMaterialColors<Material> {
protected:
    void SetSkinInternal(const Skin& skin) override;
};

}  // namespace duorun
