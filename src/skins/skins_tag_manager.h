// SkinsTagManager: the registry of every skin tag, by kind. Skins hold one entry per tag of the
// colour, gradient and sprite containers from position 1 on; position 0 of each is reserved
// (the not-set tag of that kind fits there).
#pragma once

#include "host/core/asset.h"
#include "skins/skins_tags_container.h"

namespace duorun {

class SkinsTagManager final : public Asset {
public:
    // Every tag; the game does not read it.
    const SkinsTagsContainer& AllSkinTagsContainer() const { return allSkinTagsContainer; }
    SkinsTagsContainer& AllSkinTagsContainer() { return allSkinTagsContainer; }
    const SkinsTagsContainer& ColorSkinTagsContainer() const { return colorSkinTagsContainer; }
    SkinsTagsContainer& ColorSkinTagsContainer() { return colorSkinTagsContainer; }
    const SkinsTagsContainer& GradientSkinTagsContainer() const {
        return gradientSkinTagsContainer;
    }
    SkinsTagsContainer& GradientSkinTagsContainer() { return gradientSkinTagsContainer; }
    const SkinsTagsContainer& SpriteSkinTagsContainer() const { return spriteSkinTagsContainer; }
    SkinsTagsContainer& SpriteSkinTagsContainer() { return spriteSkinTagsContainer; }

    // Fields: allSkinTagsContainer, colorSkinTagsContainer, gradientSkinTagsContainer,
    // spriteSkinTagsContainer.
    void Reflect(Fields& f) override;

private:
    SkinsTagsContainer allSkinTagsContainer;
    SkinsTagsContainer colorSkinTagsContainer;
    SkinsTagsContainer gradientSkinTagsContainer;
    SkinsTagsContainer spriteSkinTagsContainer;
};

}  // namespace duorun
