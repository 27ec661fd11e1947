// SkinSprite: a skin's sprite for one tag / none.
#pragma once

#include "host/core/asset.h"
#include "host/render/sprite.h"
#include "skins/skin_tag.h"

namespace duorun {

struct SkinSprite {
    duorun::SkinTag SkinTag;
    // null: none
    AssetRef<duorun::Sprite> Sprite;

    SkinSprite() = default;
    SkinSprite(const duorun::SkinTag& skinTag, AssetRef<duorun::Sprite> sprite)
        : SkinTag(skinTag), Sprite(std::move(sprite)) {}

    // Fields: SkinTag, Sprite (an asset name).
    void Reflect(Fields& f) {
        f("SkinTag", SkinTag);
        f("Sprite", Sprite);
    }
};

}  // namespace duorun
