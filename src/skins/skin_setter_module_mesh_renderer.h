// SkinSetterModuleMeshRenderer: names a colour for a mesh renderer but writes nothing (the setter
// never attaches it).
#pragma once

#include "host/render/mesh_renderer.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleMeshRenderer final : public SkinSetterModule<MeshRenderer> {
public:
    const SkinTag& ColorType() const { return colorType; }

    // Fields: skinChangeType, target, colorType.
    void Reflect(Fields& f);

private:
    SkinTag colorType = SkinTag::NotSetColor;
};

}  // namespace duorun
