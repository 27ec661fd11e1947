// SkinSetterModuleRenderer: colours a renderer (a mesh, a trail, particles: anything but a
// sprite) through its own material copy, so other renderers of the shared material keep theirs.
// Each colour is written only when its tag is set. Writing a tag applies the active skin at
// once.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/renderer.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleRenderer final : public SkinSetterModule<Renderer> {
public:
    const SkinTag& BaseColorType() const { return baseColorType; }
    void SetBaseColorType(const SkinTag& tag) {
        baseColorType = tag;
        SetSkin();
    }
    const SkinTag& EmissionColorType() const { return emissionColorType; }
    void SetEmissionColorType(const SkinTag& tag) {
        emissionColorType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, baseColorType, emissionColorType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag baseColorType = SkinTag::NotSetColor;
    SkinTag emissionColorType = SkinTag::NotSetColor;
    std::string baseColorReferenceTag = "_BaseColor";
    std::string emissionColorReferenceTag = "_EmissionColor";
    // the property numbers of the two names, looked up at every application / -1 before
    std::int32_t baseColorId = -1;
    std::int32_t emissionColorId = -1;
};

}  // namespace duorun
