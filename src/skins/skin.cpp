/*
 * Looks up, blends and rebuilds the tag lists of a skin. Lookups by tag walk a list and stop at
 * the first match, while blends pair entries by position and copy the left skin's tags. Lerp
 * builds a new skin, and LerpInto writes the same blend into a skin that Lerp made earlier, so
 * both must keep to the same rules. Initialize and UpdateSkin take the tags from the tag manager:
 * the first starts from defaults, the second carries over values that are already there.
 */
#include "skins/skin.h"

#include <algorithm>
#include <array>

#include "host/content/type_registry.h"
#include "host/core/world.h"
#include "skins/skins_manager.h"
#include "skins/skins_tag_manager.h"

namespace duorun {

DUORUN_REGISTER_ASSET(Skin)

namespace {

// Null when no entry has the tag. The pointer leads into the list itself, so it holds only until
// the list is resized or replaced.
template <class Entry>
const Entry* FirstWith(const std::vector<Entry>& list, const SkinTag& tag) {
    for (const Entry& e : list)
        if (e.SkinTag == tag) return &e;
    return nullptr;
}
template <class Entry>
Entry* FirstWith(std::vector<Entry>& list, const SkinTag& tag) {
    for (Entry& e : list)
        if (e.SkinTag == tag) return &e;
    return nullptr;
}

// Entry i of `list`, appended when the list is shorter (a skin built against a smaller tag
// manager than its inputs).
template <class Entry>
Entry& At(std::vector<Entry>& list, std::size_t i) {
    // Growing may move the entries, so the reference returned here is good only until the list
    // next grows.
    if (list.size() <= i) list.resize(i + 1);
    return list[i];
}

// Does not clamp t; both callers of the blend do so first. From 0.2 to 0.6 at t = 0.25 a component
// becomes 0.2 + 0.4 * 0.25 = 0.3.
Color Blend(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Lets a blend evaluate an entry without a gradient, by standing in the shared default, which is
// only read here.
const Gradient& GradientOf(const SkinGradient& entry) {
    return entry.Gradient ? *entry.Gradient : *Skin::s_defaultGradient();
}

}  // namespace

Skin::Skin() {
    if (!Colors.empty()) return;
    SkinsManager* manager = SkinsManager::Instance();
    // Without a manager or a tag manager the lists stay empty, and Lerp then grows them through
    // At.
    if (manager && manager->SkinsTagManager()) Initialize(*manager->SkinsTagManager());
}

namespace {

// The class-wide default gradient, one per world.
struct DefaultGradient {
    std::shared_ptr<Gradient> gradient = std::make_shared<Gradient>();
};

}  // namespace

const std::shared_ptr<Gradient>& Skin::s_defaultGradient() {
    World* world = World::Current();
    if (world) return world->Get<DefaultGradient>().gradient;
    // outside any world (a skin on its own): one that lives as long as the program
    static const DefaultGradient outside;
    return outside.gradient;
}

Color Skin::GetColor(const SkinTag& skinTag) const {
    const SkinColor* e = FirstWith(Colors, skinTag);
    return e ? e->Color : Color::Clear();
}

void Skin::SetColor(const SkinTag& skinTag, const Color& color) {
    if (SkinColor* e = FirstWith(Colors, skinTag)) *e = SkinColor(skinTag, color);
}

const std::shared_ptr<Gradient>& Skin::GetGradient(const SkinTag& skinTag) const {
    const SkinGradient* e = FirstWith(Gradients, skinTag);
    // The reference leads into the entry or to the shared default. A caller that copies the
    // pointer raises the use count that LerpInto checks before it rewrites a gradient.
    return e && e->Gradient ? e->Gradient : s_defaultGradient();
}

// A null gradient is stored as it is; GetGradient then answers the default for that tag.
void Skin::SetGradient(const SkinTag& skinTag, std::shared_ptr<Gradient> gradient) {
    if (SkinGradient* e = FirstWith(Gradients, skinTag))
        *e = SkinGradient(skinTag, std::move(gradient));
}

// Unlike GetGradient, this puts no default in place of a missing gradient, so the result may hold
// nulls.
std::vector<std::shared_ptr<Gradient>> Skin::GetGradients(const SkinTag& skinTag) const {
    std::vector<std::shared_ptr<Gradient>> out;
    for (const SkinGradient& e : Gradients)
        if (e.SkinTag == skinTag) out.push_back(e.Gradient);
    return out;
}

AssetRef<Sprite> Skin::GetSprite(const SkinTag& skinTag) const {
    const SkinSprite* e = FirstWith(Sprites, skinTag);
    return e ? e->Sprite : nullptr;
}

void Skin::SetSprite(const SkinTag& skinTag, AssetRef<Sprite> sprite) {
    if (SkinSprite* e = FirstWith(Sprites, skinTag)) *e = SkinSprite(skinTag, std::move(sprite));
}

std::vector<AssetRef<Sprite>> Skin::GetSprites(const SkinTag& skinTag) const {
    std::vector<AssetRef<Sprite>> out;
    for (const SkinSprite& e : Sprites)
        if (e.SkinTag == skinTag) out.push_back(e.Sprite);
    return out;
}

namespace {

// A blended gradient's six colour keys: key 0 at 0, key k at (k + 1) / 6 (the second key
// stands at 2/6), each the blend of the two inputs evaluated there; two alpha keys of 1.
std::array<GradientColorKey, 6> BlendedKeys(const Gradient& a, const Gradient& b, float t) {
    std::array<GradientColorKey, 6> keys;
    for (int k = 0; k < 6; ++k) {
        // Key 1 stands at 2/6 and key 5 at 6/6 = 1. Nothing is sampled at 1/6, so a colour change
        // that an input has only around there does not show in the blend.
        const float time = k == 0 ? 0.0f : static_cast<float>(k + 1) / 6.0f;
        keys[static_cast<std::size_t>(k)] =
            GradientColorKey(Blend(a.Evaluate(time), b.Evaluate(time), t), time);
    }
    return keys;
}

// Opaque from end to end: the alpha keys of the inputs are not carried into the blend.
constexpr std::array<GradientAlphaKey, 2> kBlendedAlphaKeys{
    {GradientAlphaKey{1.0f, 0.0f}, GradientAlphaKey{1.0f, 1.0f}}};

}  // namespace

bool Skin::LerpInto(Skin& out, const Skin& left, const Skin& right, float t) {
    // A new blend is as long as the shorter input (all skins of a game are built against one tag
    // manager, so a skin made for it is no longer).
    if (std::min(left.Colors.size(), right.Colors.size()) != out.Colors.size() ||
        std::min(left.Gradients.size(), right.Gradients.size()) != out.Gradients.size())
        return false;
    // The size checks above come before the first write, which is what lets a false result leave
    // `out` untouched. With inputs of 5 and 4 colours, `out` must have exactly 4.
    t = math::Clamp01(t);
    for (std::size_t i = 0; i < out.Colors.size(); ++i) {
        SkinColor& e = out.Colors[i];
        e.SkinTag = left.Colors[i].SkinTag;
        e.Color = Blend(left.Colors[i].Color, right.Colors[i].Color, t);
    }
    for (std::size_t i = 0; i < out.Gradients.size(); ++i) {
        SkinGradient& e = out.Gradients[i];
        // Both inputs are sampled into a fixed array before the entry is touched, and the branch
        // that reuses a gradient needs no vectors.
        const std::array<GradientColorKey, 6> keys =
            BlendedKeys(GradientOf(left.Gradients[i]), GradientOf(right.Gradients[i]), t);
        e.SkinTag = left.Gradients[i].SkinTag;
        // A gradient someone else took stays as they saw it; this entry gets a new one.
        if (e.Gradient && e.Gradient.use_count() == 1) {
            e.Gradient->AssignKeys(keys, kBlendedAlphaKeys, GradientMode::Blend);
        } else {
            // Also reached when the entry has no gradient yet.
            e.Gradient = std::make_shared<Gradient>(
                std::vector<GradientColorKey>(keys.begin(), keys.end()),
                std::vector<GradientAlphaKey>(kBlendedAlphaKeys.begin(), kBlendedAlphaKeys.end()));
        }
    }
    // The sprite entries and their tags stay; only the values are cleared, as in a skin fresh from
    // Lerp.
    for (SkinSprite& e : out.Sprites) e.Sprite = nullptr;
    return true;
}

std::shared_ptr<Skin> Skin::Lerp(const Skin& left, const Skin& right, float t) {
    t = math::Clamp01(t);
    // The constructor may already have filled the lists with defaults, which the loops overwrite
    // by position. If it made 5 colours and the shorter input has 3, entries 3 and 4 stay white.
    auto skin = std::make_shared<Skin>();

    const std::size_t colors = std::min(left.Colors.size(), right.Colors.size());
    for (std::size_t i = 0; i < colors; ++i)
        At(skin->Colors, i) = SkinColor(left.Colors[i].SkinTag,
                                        Blend(left.Colors[i].Color, right.Colors[i].Color, t));

    const std::size_t gradients = std::min(left.Gradients.size(), right.Gradients.size());
    for (std::size_t i = 0; i < gradients; ++i) {
        const std::array<GradientColorKey, 6> keys =
            BlendedKeys(GradientOf(left.Gradients[i]), GradientOf(right.Gradients[i]), t);
        // A gradient made here belongs to this entry alone, so a later LerpInto can rewrite it in
        // place until someone else takes it.
        At(skin->Gradients, i) = SkinGradient(
            left.Gradients[i].SkinTag,
            std::make_shared<Gradient>(
                std::vector<GradientColorKey>(keys.begin(), keys.end()),
                std::vector<GradientAlphaKey>(kBlendedAlphaKeys.begin(), kBlendedAlphaKeys.end())));
    }
    return skin;
}

void Skin::Initialize(const SkinsTagManager& skinsTagManager) {
    const std::vector<SkinTag> colorTags = skinsTagManager.ColorSkinTagsContainer().SkinTags();
    const std::vector<SkinTag> gradientTags =
        skinsTagManager.GradientSkinTagsContainer().SkinTags();
    const std::vector<SkinTag> spriteTags = skinsTagManager.SpriteSkinTagsContainer().SkinTags();
    Colors = {};
    Colors.reserve(colorTags.size());
    Gradients = {};
    Gradients.reserve(gradientTags.size());
    Sprites = {};
    Sprites.reserve(spriteTags.size());
    // Position 0 is skipped, so tag i lands in entry i - 1: four tags give three entries. A list
    // of no tags or one tag gives none.
    for (std::size_t i = 1; i < colorTags.size(); ++i)
        Colors.emplace_back(colorTags[i], Color::White());
    // Each tag gets a gradient object of its own, so changing one does not change the others.
    for (std::size_t i = 1; i < gradientTags.size(); ++i)
        Gradients.emplace_back(gradientTags[i], std::make_shared<Gradient>());
    for (std::size_t i = 1; i < spriteTags.size(); ++i)
        Sprites.emplace_back(spriteTags[i], nullptr);
}

void Skin::UpdateSkin(const SkinsTagManager& skinsTagManager) {
    const std::vector<SkinTag> colorTags = skinsTagManager.ColorSkinTagsContainer().SkinTags();
    const std::vector<SkinTag> gradientTags =
        skinsTagManager.GradientSkinTagsContainer().SkinTags();
    const std::vector<SkinTag> spriteTags = skinsTagManager.SpriteSkinTagsContainer().SkinTags();
    // The new lists are built aside because the old ones are still searched for values to keep. If
    // the tags from position 1 on go from A, B to B, C, then B keeps its value and moves to entry
    // 0, C gets the default, and the value of A is dropped.
    std::vector<SkinColor> colors;
    std::vector<SkinGradient> gradients;
    std::vector<SkinSprite> sprites;
    for (std::size_t i = 1; i < colorTags.size(); ++i) {
        const SkinColor* kept = FirstWith(Colors, colorTags[i]);
        colors.push_back(kept ? *kept : SkinColor(colorTags[i], Color::White()));
    }
    for (std::size_t i = 1; i < gradientTags.size(); ++i) {
        const SkinGradient* kept = FirstWith(Gradients, gradientTags[i]);
        // A kept entry is copied with its pointer, so the gradient object stays the same and
        // anyone who holds it still shares it with the skin.
        gradients.push_back(kept ? *kept
                                 : SkinGradient(gradientTags[i], std::make_shared<Gradient>()));
    }
    for (std::size_t i = 1; i < spriteTags.size(); ++i) {
        const SkinSprite* kept = FirstWith(Sprites, spriteTags[i]);
        sprites.push_back(kept ? *kept : SkinSprite(spriteTags[i], nullptr));
    }
    Colors = std::move(colors);
    Gradients = std::move(gradients);
    Sprites = std::move(sprites);
}

void Skin::Reflect(Fields& f) {
    f("Colors", Colors);
    f("Gradients", Gradients);
    f("Sprites", Sprites);
}

}  // namespace duorun
