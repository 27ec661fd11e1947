/*
 * Turns tag names into the ids that decide whether two tags are the same slot, and into spaced,
 * readable text. A tag built from a name alone has it decoded from UTF-8, re-encoded as UTF-16
 * units and hashed; a tag given an id skips that. The spaced text walks the same code points.
 */
#include "skins/skin_tag.h"

#include <cstddef>
#include <vector>

#include "host/core/unicode.h"

namespace duorun {
namespace {

// Reads one code point starting at `i`, advancing `i`; a malformed byte reads as U+FFFD.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const CodePoint c = ReadCodePoint(s, i);
    i += c.length;
    return c.value;
}

std::vector<std::uint16_t> CodeUnits(const std::string& s) {
    std::vector<std::uint16_t> units;
    units.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            // Above U+FFFF a code point takes a surrogate pair: U+1F600 leaves v = 0xF600, giving
            // 0xD83D then 0xDE00.
            const char32_t v = cp - 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    return units;
}

}  // namespace

const SkinTag SkinTag::NotSet("NotSet", SkinTagType::Undefined);
const SkinTag SkinTag::NotSetColor("NotSet", SkinTagType::Color);
const SkinTag SkinTag::NotSetGradient("NotSet", SkinTagType::Gradient);
const SkinTag SkinTag::NotSetSprite("NotSet", SkinTagType::Sprite);
const SkinTag SkinTag::Button("Button", SkinTagType::Undefined);
const SkinTag SkinTag::ButtonText("ButtonText", SkinTagType::Undefined);
const SkinTag SkinTag::SliderBackground("SliderBackground", SkinTagType::Undefined);
const SkinTag SkinTag::SliderFill("SliderFill", SkinTagType::Undefined);
const SkinTag SkinTag::Text("Text", SkinTagType::Undefined);
const SkinTag SkinTag::SliderRace("SliderRace", SkinTagType::Undefined);
const SkinTag SkinTag::GradientBackground("GradientBackground", SkinTagType::Undefined);

SkinTag::SkinTag() : SkinTag("NotSet", SkinTagType::Undefined) {}

// The hash reads name_, not the moved-from parameter, so name_ must stay declared before id_.
SkinTag::SkinTag(std::string name, SkinTagType skinTagType)
    : name_(std::move(name)), id_(ComputeId(name_)), skinTagType_(skinTagType) {}

SkinTag::SkinTag(std::string name, std::int32_t id, SkinTagType skinTagType)
    : name_(std::move(name)), id_(id), skinTagType_(skinTagType) {}

// Unsigned arithmetic lets the hash wrap without overflow. Stored ids are not recomputed, so
// changing a constant here would part saved tags from those built in code. "A" gives h1 = 177636,
// leaves h2 at 5381 and returns 372029405.
std::int32_t SkinTag::ComputeId(const std::string& name) {
    const std::vector<std::uint16_t> units = CodeUnits(name);
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    for (std::size_t i = 0; i < units.size(); i += 2) {
        // A zero unit ends the hash, so whatever follows it in the name does not count.
        if (units[i] == 0) break;
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string SkinTag::ToString() const {
    std::string out;
    out.reserve(name_.size() + 8);
    char32_t previous = 0;
    bool first = true;
    for (std::size_t i = 0; i < name_.size();) {
        const std::size_t start = i;
        const char32_t c = NextCodePoint(name_, i);
        if (!first && previous != U' ' && IsUpperCase(c)) out.push_back(' ');
        // Copies the source bytes rather than re-encoding c, so malformed bytes survive unchanged.
        out.append(name_, start, i - start);
        previous = c;
        first = false;
    }
    return out;
}

bool SkinTag::Equals(const std::any& other) const {
    // The pointer form of any_cast yields null for an empty or differently typed value instead of
    // throwing. NotSet and NotSetColor are == yet differ here, by type.
    const SkinTag* tag = std::any_cast<SkinTag>(&other);
    return tag && tag->name_ == name_ && tag->id_ == id_ && tag->skinTagType_ == skinTagType_;
}

void SkinTag::Reflect(Fields& f) {
    f("name", name_);
    f("id", id_);
    f("skinTagType", skinTagType_);
}

}  // namespace duorun
