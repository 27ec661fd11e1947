// SkinGradient: a skin's gradient for one tag. The gradient is shared by reference: copies of
// the entry, and other skins, may hold the same one.
#pragma once

#include <memory>

#include "host/render/gradient.h"
#include "skins/skin_tag.h"

namespace duorun {

struct SkinGradient {
    duorun::SkinTag SkinTag;
    // null: none
    std::shared_ptr<duorun::Gradient> Gradient;

    SkinGradient() = default;
    SkinGradient(const duorun::SkinTag& skinTag, std::shared_ptr<duorun::Gradient> gradient)
        : SkinTag(skinTag), Gradient(std::move(gradient)) {}

    // Fields: SkinTag, Gradient (the gradient's own fields). Content always gives the entry a
    // gradient: one that has none is given a default one when its fields are declared.
    void Reflect(Fields& f) {
        f("SkinTag", SkinTag);
        if (!Gradient) Gradient = std::make_shared<duorun::Gradient>();
        f("Gradient", *Gradient);
    }
};

}  // namespace duorun
