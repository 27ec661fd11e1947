// SkinSetterModuleCamera: colours a camera's background. Writing a tag applies the active skin at
// once.
#pragma once

#include "host/render/camera.h"
#include "skins/skin_setter_module.h"

namespace duorun {

class SkinSetterModuleCamera final : public SkinSetterModule<Camera> {
public:
    const SkinTag& BackgroundColorType() const { return backgroundColorType; }
    void SetBackgroundColorType(const SkinTag& tag) {
        backgroundColorType = tag;
        SetSkin();
    }

    // Fields: skinChangeType, target, backgroundColorType.
    void Reflect(Fields& f);

protected:
    void SetSkinInternal(const Skin& skin) override;

private:
    SkinTag backgroundColorType = SkinTag::NotSetColor;
};

}  // namespace duorun
