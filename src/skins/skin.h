// Skin: a colour theme: one colour, gradient or sprite per skin tag of the tag manager. Scene
// objects never hold theme colours; they name tags and read the values of the active skin.
//
// Every skin of a game is built against the same tag manager, so entry i of one skin names the
// same tag as entry i of another: Lerp pairs entries by position. A skin that is made with no
// colours (a new one, one made at run time, one read back from the store) fills its lists from
// the skins manager's tag manager: white colours, default gradients, no sprites.
#pragma once

#include <memory>
#include <vector>

#include "host/core/asset.h"
#include "host/core/math.h"
#include "host/render/gradient.h"
#include "host/render/sprite.h"
#include "skins/skin_color.h"
#include "skins/skin_gradient.h"
#include "skins/skin_sprite.h"
#include "skins/skin_tag.h"

namespace duorun {

class SkinsTagManager;

class Skin final : public Asset {
public:
    // Runs the creation hook: fills the lists from the skins manager's tag manager, when a
    // skins manager with one lives.
    Skin();

    std::vector<SkinColor> Colors;
    std::vector<SkinGradient> Gradients;
    std::vector<SkinSprite> Sprites;

    // What GetGradient answers for a tag without a gradient: one gradient for all skins and
    // callers of a world, made once. Nobody changes it.
    static const std::shared_ptr<Gradient>& s_defaultGradient();

    // The first entry's value for the tag / transparent black (0, 0, 0, 0) when none has it.
    Color GetColor(const SkinTag& skinTag) const;
    // Replaces the first entry with the tag; does nothing when none has it.
    void SetColor(const SkinTag& skinTag, const Color& color);
    // The first entry's gradient / s_defaultGradient() when none has it or its gradient is none.
    const std::shared_ptr<Gradient>& GetGradient(const SkinTag& skinTag) const;
    void SetGradient(const SkinTag& skinTag, std::shared_ptr<Gradient> gradient);
    // The gradients of every entry with the tag, in list order.
    std::vector<std::shared_ptr<Gradient>> GetGradients(const SkinTag& skinTag) const;
    // The first entry's sprite / null.
    AssetRef<Sprite> GetSprite(const SkinTag& skinTag) const;
    void SetSprite(const SkinTag& skinTag, AssetRef<Sprite> sprite);
    std::vector<AssetRef<Sprite>> GetSprites(const SkinTag& skinTag) const;

    // A new skin between `left` (t = 0) and `right` (t = 1), t clamped to 0..1: colours
    // component by component; each gradient as six colour keys (at 0, 2/6, 3/6, 4/6, 5/6 and 1)
    // blended from the two inputs evaluated there, with two alpha keys of 1; no sprites. Entries
    // pair by position, as far as both inputs have them, and take `left`'s tags. Neither input
    // changes.
    static std::shared_ptr<Skin> Lerp(const Skin& left, const Skin& right, float t);
    // The same blend written into `out`, which must be a skin Lerp made and nobody else holds:
    // `out` then reads as a new Lerp's result would, and no allocation is made where its lists
    // and its gradients (when `out` alone holds them) are reused. False, changing nothing, when
    // the inputs' entries do not pair one to one with those of `out` (then only a new skin is
    // right).
    static bool LerpInto(Skin& out, const Skin& left, const Skin& right, float t);

    // Realigns the lists with the tag manager, keeping the values of the tags that remain and
    // giving new tags white, a new default gradient or no sprite.
    void UpdateSkin(const SkinsTagManager& skinsTagManager);

    // Fields: Colors, Gradients, Sprites.
    void Reflect(Fields& f) override;

private:
    // Fresh lists with one default entry per tag from position 1 on.
    void Initialize(const SkinsTagManager& skinsTagManager);
};

using SkinRef = std::shared_ptr<Skin>;

}  // namespace duorun
