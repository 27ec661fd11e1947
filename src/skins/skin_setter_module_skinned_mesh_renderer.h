// SkinSetterModuleSkinnedMeshRenderer: names a colour for a skinned mesh renderer but writes
// nothing (the setter never attaches it).
#pragma once

#include "host/render/skinned_mesh_renderer.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleSkinnedMeshRenderer final : public SkinSetterModule<SkinnedMeshRenderer> {
public:
    const SkinTag& ColorType() const { return colorType; }

    // Fields: skinChangeType, target, colorType.
    void Reflect(Fields& f);

private:
    SkinTag colorType = SkinTag::NotSetColor;
};

}  // namespace duorun
