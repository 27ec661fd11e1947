// SkinTag: the name of one slot of a skin (a colour, a gradient or a sprite), with the kind of
// value it names. Tags are the same slot when their ids are equal; the id is a hash of the name,
// so a tag written in content, one read back from the preferences store and one built in code
// from the same name meet. The kind is informative: == ignores it.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "host/core/reflect.h"

namespace duorun {

class SkinTag {
public:
    enum class SkinTagType : std::int32_t {
        Undefined = 0,
        Color = 1,
        Gradient = 2,
        Sprite = 3,
    };
    friend constexpr auto EnumNames(SkinTagType) {
        return std::to_array<EnumEntry<SkinTagType>>({{"Undefined", SkinTagType::Undefined},
                                                      {"Color", SkinTagType::Color},
                                                      {"Gradient", SkinTagType::Gradient},
                                                      {"Sprite", SkinTagType::Sprite}});
    }

    static constexpr const char* NOT_SET_SKIN_TAG_NAME = "NotSet";

    // The not-set tags share the name "NotSet", and so one id: they mean that no tag was chosen.
    static const SkinTag NotSet;
    static const SkinTag NotSetColor;
    static const SkinTag NotSetGradient;
    static const SkinTag NotSetSprite;
    static const SkinTag Button;
    static const SkinTag ButtonText;
    static const SkinTag SliderBackground;
    static const SkinTag SliderFill;
    static const SkinTag Text;
    static const SkinTag SliderRace;
    static const SkinTag GradientBackground;

    // The not-set tag of type Undefined; what content starts a tag field from.
    SkinTag();
    SkinTag(std::string name, SkinTagType skinTagType);
    // A tag as stored: the id is taken as given, not computed from the name.
    SkinTag(std::string name, std::int32_t id, SkinTagType skinTagType);

    const std::string& Name() const { return name_; }
    std::int32_t Id() const { return id_; }
    SkinTagType GetSkinTagType() const { return skinTagType_; }

    // The name with one space before every upper-case letter that is not the first character
    // and does not follow a space ("ButtonText" reads "Button Text") / empty for an empty name.
    std::string ToString() const;

    // Same slot: ids equal.
    friend bool operator==(const SkinTag& a, const SkinTag& b) { return a.id_ == b.id_; }
    bool Equals(const SkinTag& other) const { return id_ == other.id_; }
    // The untyped equality: true only for a SkinTag whose name, id and type are all equal.
    bool Equals(const std::any& other) const;
    std::int32_t GetHashCode() const { return id_; }

    // The id of a name: two 33-times hashes over the even and the odd UTF-16 code units,
    // combined. "Text" gives -871204755.
    static std::int32_t ComputeId(const std::string& name);

    // Fields: name, id, skinTagType. A stored id is read as stored.
    void Reflect(Fields& f);

private:
    std::string name_;
    std::int32_t id_;
    SkinTagType skinTagType_;
};

}  // namespace duorun
