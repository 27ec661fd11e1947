// SkinColor: a skin's colour for one tag. A value: SetColor changes only this copy.
#pragma once

#include "host/core/math.h"
#include "skins/skin_tag.h"

namespace duorun {

struct SkinColor {
    duorun::SkinTag SkinTag;
    duorun::Color Color;

    SkinColor() = default;
    SkinColor(const duorun::SkinTag& skinTag, const duorun::Color& color)
        : SkinTag(skinTag), Color(color) {}

    void SetColor(const duorun::Color& color) { Color = color; }

    // Fields: SkinTag, Color.
    void Reflect(Fields& f) {
        f("SkinTag", SkinTag);
        f("Color", Color);
    }
};

}  // namespace duorun
