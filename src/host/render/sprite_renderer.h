// SpriteRenderer: draws a sprite in the world, tinted by a colour.
#pragma once

#include "host/core/math.h"
#include "host/render/renderer.h"
#include "host/render/sprite.h"

namespace duorun {

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer() = default;

    // The sprite drawn / null: nothing is drawn.
    const AssetRef<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(AssetRef<Sprite> sprite) { sprite_ = std::move(sprite); }
    // Multiplies the sprite's colours.
    Color GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

    // Fields: the Renderer's, then sprite (an asset name) and color.
    void Reflect(Fields& fields) override;

private:
    AssetRef<Sprite> sprite_;
    Color color_ = Color::White();
};

}  // namespace duorun
