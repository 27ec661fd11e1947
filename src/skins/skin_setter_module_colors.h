// The shapes that several skin modules share.
//
// SkinSetterModuleMaterialColors<TTarget>: what the modules that colour a material (a material
// asset, or a renderer's own copy) share: a base and an emission colour, each named by a tag and
// written to the shader property of its reference name. Writing a tag applies the active skin
// at once; each module decides how the colours reach its target.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/shader_property.h"
#include "skins/skin_setter_module.h"

namespace duorun {

template <class TTarget>
class SkinSetterModuleMaterialColors : public SkinSetterModule<TTarget> {
public:
    const SkinTag& BaseColorType() const { return baseColorType; }
    void SetBaseColorType(const SkinTag& tag) {
        baseColorType = tag;
        this->SetSkin();
    }
    const SkinTag& EmissionColorType() const { return emissionColorType; }
    void SetEmissionColorType(const SkinTag& tag) {
        emissionColorType = tag;
        this->SetSkin();
    }

    // Fields: skinChangeType, target, baseColorType, emissionColorType.
    void Reflect(Fields& f) {
        SkinSetterModule<TTarget>::Reflect(f);
        f("baseColorType", baseColorType);
        f("emissionColorType", emissionColorType);
    }

protected:
    // The property numbers of the two reference names, looked up at every application.
    void LookUpProperties() {
        baseColorId = ShaderProperty::PropertyToID(baseColorReferenceTag);
        emissionColorId = ShaderProperty::PropertyToID(emissionColorReferenceTag);
    }

    SkinTag baseColorType = SkinTag::NotSetColor;
    SkinTag emissionColorType = SkinTag::NotSetColor;
    std::string baseColorReferenceTag = "_BaseColor";
    std::string emissionColorReferenceTag = "_EmissionColor";
    // -1 before the first application
    std::int32_t baseColorId = -1;
    std::int32_t emissionColorId = -1;
};

// SkinSetterModuleColor<TTarget>: a module that colours its target with one colour named by a
// tag (some only name it and write nothing). Writing the tag applies the active skin at once.
template <class TTarget>
class SkinSetterModuleColor : public SkinSetterModule<TTarget> {
public:
    const SkinTag& ColorType() const { return colorType; }
    void SetColorType(const SkinTag& tag) {
        colorType = tag;
        this->SetSkin();
    }

    // Fields: skinChangeType, target, colorType.
    void Reflect(Fields& f) {
        SkinSetterModule<TTarget>::Reflect(f);
        f("colorType", colorType);
    }

protected:
    SkinTag colorType = SkinTag::NotSetColor;
};

}  // namespace duorun
