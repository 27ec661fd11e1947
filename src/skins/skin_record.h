// SkinRecord: a skin as one line of JSON text, the form in which the skin persistence keeps it
// in the preferences store: {"Colors": [{"SkinTag": {"name", "id", "skinTagType"}, "Color":
// {"r", "g", "b", "a"}}, ...], "Gradients": [{"SkinTag", "Gradient": {"colorKeys": [{"color",
// "time"}], "alphaKeys": [{"alpha", "time"}], "mode"}}], "Sprites": [{"SkinTag", "Sprite": name
// or null}]}. Floats are written so that they read back as the same float; a value that is
// not a number is written as "NaN", "Infinity" or "-Infinity". A sprite is written by its asset
// name and found again by it in the asset store (a sprite without a name is written as null).
//
// Stored text is outside input: reading checks all of it first and changes the skin only when
// all of it is sound. Its arrays and objects nest at most as deep as a content file's
// (kMaxContentNesting). Every float that Write writes, the largest ones included, reads back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duorun {

class AssetStore;
class Skin;

class SkinRecord {
public:
    static std::string Write(const Skin& skin);

    // Overwrites the skin's lists that the text holds (a list the text leaves out stays as it
    // is); sprites are looked up by name in `sprites`. On any fault (not JSON, a wrong type, an
    // id out of range, an unknown sprite) the skin is left unchanged and the answer says where
    // and what: "Colors[1].Color.r: expected a number, got a string". Empty on success.
    static std::optional<std::string> Read(std::string_view text, Skin& skin,
                                           const AssetStore& sprites);
};

}  // namespace duorun
