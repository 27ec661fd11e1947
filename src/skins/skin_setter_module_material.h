// SkinSetterModuleMaterial: colours a material asset (set in content; it is never found on the
// object) and so every renderer that shares it. It writes both colours without checking the
// tags: a not-set tag writes transparent black, the skin's answer for a tag it lacks. The
// setter's fallback module, for an object that carries nothing else to colour. Writing a tag
// applies the active skin at once.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/material.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleMaterial final : public SkinSetterModule<Material> {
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
