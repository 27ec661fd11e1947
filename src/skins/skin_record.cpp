/*
 * Turns a skin into JSON text and back. Write builds a JSON value from the three lists and dumps
 * it. Read works in two stages: it parses the text under a nesting limit, then checks and converts
 * each value on the way down. The reading helpers pass along the path of the value they look at
 * and throw a Fault at the first problem, which Read catches and returns as a message such as
 * "Colors[2].Color.r: missing". The skin is written to only after all the lists present have been
 * read, so a failed read leaves it as it was.
 */
#include "skins/skin_record.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/content/asset_store.h"
#include "host/content/content.h"
#include "host/text/shortest_decimal.h"
#include "skins/skin.h"

namespace duorun {
namespace {

using Json = nlohmann::ordered_json;

// ---- writing

Json FloatJson(float f) {
    // JSON has no numbers for NaN and the infinities, so they are written as strings; ReadFloat
    // accepts exactly these three spellings.
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // the shortest decimal that reads back as the same float: 0.1 rather than 0.100000001
    return std::strtod(ShortestScientific(f).c_str(), nullptr);
}

Json ColorJson(const Color& c) {
    // A braced list whose items are all pairs that start with a string becomes a JSON object, not
    // an array.
    return {
        {"r", FloatJson(c.r)}, {"g", FloatJson(c.g)}, {"b", FloatJson(c.b)}, {"a", FloatJson(c.a)}};
}

// The tag type is stored as its number, so changing the enumerators' values would change what
// stored records mean.
Json TagJson(const SkinTag& tag) {
    return {{"name", tag.Name()},
            {"id", tag.Id()},
            {"skinTagType", static_cast<std::int32_t>(tag.GetSkinTagType())}};
}

Json GradientJson(const Gradient& g) {
    // Starts as an array on purpose: a default Json is null, and ReadArray would refuse that for a
    // gradient without keys.
    Json colorKeys = Json::array();
    for (const GradientColorKey& k : g.ColorKeys())
        colorKeys.push_back({{"color", ColorJson(k.color)}, {"time", FloatJson(k.time)}});
    Json alphaKeys = Json::array();
    for (const GradientAlphaKey& k : g.AlphaKeys())
        alphaKeys.push_back({{"alpha", FloatJson(k.alpha)}, {"time", FloatJson(k.time)}});
    return {{"colorKeys", std::move(colorKeys)},
            {"alphaKeys", std::move(alphaKeys)},
            {"mode", static_cast<std::int32_t>(g.Mode())}};
}

// ---- reading: every fault throws a Fault naming where it is

struct Fault {
    // Not derived from std::exception; Read catches it by this type.
    std::string message;
};

// The words complete messages of the form "expected an object, got a string".
const char* KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        // Named here so that the default is left with the number kinds: signed, unsigned and
        // floating.
        case Json::value_t::binary:
        case Json::value_t::discarded:
            return "something else";
        default:
            return "a number";
    }
}

// Being noreturn lets ReadFloat and ReadInt32 end in a call to it, with no value to return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw Fault{where + ": " + what};
}

const Json& Member(const Json& object, const char* key, const std::string& where) {
    // Tested before the search so that a value of the wrong kind is not reported as a missing
    // member. Members that nobody asks for are ignored.
    if (!object.is_object()) Fail(where, std::string("expected an object, got ") + KindOf(object));
    auto it = object.find(key);
    if (it == object.end()) Fail(where + "." + key, "missing");
    return *it;
}

float ReadFloat(const Json& j, const std::string& where) {
    if (j.is_number()) {
        // Whole numbers such as 1 are accepted too and pass through double. An empty result fails
        // the record instead of storing some other value.
        const std::optional<float> f = FloatFromDouble(j.get<double>());
        if (!f) Fail(where, "out of the range of a float");
        return *f;
    }
    // Any other string falls through to the last line and is reported as "expected a number, got a
    // string".
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    Fail(where, std::string("expected a number, got ") + KindOf(j));
}

std::int32_t ReadInt32(const Json& j, const std::string& where) {
    // True for signed and unsigned values but not for 1.0, which the parser keeps as a floating
    // number and which therefore fails.
    if (j.is_number_integer()) {
        // The parser stores integers without a minus sign as unsigned, so they are compared as
        // unsigned: 2147483647 is accepted and 2147483648 fails. Negative ones take the other
        // branch, down to -2147483648.
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return static_cast<std::int32_t>(v);
        } else {
            const auto v = j.get<std::int64_t>();
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                return static_cast<std::int32_t>(v);
        }
        Fail(where, "out of the range of a 32-bit integer");
    }
    Fail(where, std::string("expected a whole number, got ") + KindOf(j));
}

std::string ReadString(const Json& j, const std::string& where) {
    if (!j.is_string()) Fail(where, std::string("expected a string, got ") + KindOf(j));
    return j.get<std::string>();
}

const Json& ReadArray(const Json& j, const std::string& where) {
    if (!j.is_array()) Fail(where, std::string("expected an array, got ") + KindOf(j));
    // Hands back the same value, so a check and its use fit in one expression.
    return j;
}

Color ReadColor(const Json& j, const std::string& where) {
    // Braces evaluate from left to right, so when several channels are bad the first in the order
    // r, g, b, a is reported.
    return {ReadFloat(Member(j, "r", where), where + ".r"),
            ReadFloat(Member(j, "g", where), where + ".g"),
            ReadFloat(Member(j, "b", where), where + ".b"),
            ReadFloat(Member(j, "a", where), where + ".a")};
}

SkinTag ReadTag(const Json& j, const std::string& where) {
    std::string name = ReadString(Member(j, "name", where), where + ".name");
    const std::int32_t id = ReadInt32(Member(j, "id", where), where + ".id");
    const std::int32_t type = ReadInt32(Member(j, "skinTagType", where), where + ".skinTagType");
    return SkinTag(std::move(name), id, static_cast<SkinTag::SkinTagType>(type));
}

std::shared_ptr<Gradient> ReadGradient(const Json& j, const std::string& where) {
    std::vector<GradientColorKey> colorKeys;
    const std::string colorsAt = where + ".colorKeys";
    const Json& colors = ReadArray(Member(j, "colorKeys", where), colorsAt);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Gives each key its own place in a message, such as
        // "Gradients[0].Gradient.colorKeys[3].time".
        const std::string at = colorsAt + "[" + std::to_string(i) + "]";
        colorKeys.emplace_back(ReadColor(Member(colors[i], "color", at), at + ".color"),
                               ReadFloat(Member(colors[i], "time", at), at + ".time"));
    }
    std::vector<GradientAlphaKey> alphaKeys;
    const std::string alphasAt = where + ".alphaKeys";
    const Json& alphas = ReadArray(Member(j, "alphaKeys", where), alphasAt);
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        const std::string at = alphasAt + "[" + std::to_string(i) + "]";
        alphaKeys.emplace_back(ReadFloat(Member(alphas[i], "alpha", at), at + ".alpha"),
                               ReadFloat(Member(alphas[i], "time", at), at + ".time"));
    }
    const std::int32_t mode = ReadInt32(Member(j, "mode", where), where + ".mode");
    // Checked before the cast below, so that a gradient is never made with a mode other than these
    // two.
    if (mode != static_cast<std::int32_t>(GradientMode::Blend) &&
        mode != static_cast<std::int32_t>(GradientMode::Fixed))
        Fail(where + ".mode", "unknown gradient mode " + std::to_string(mode));
    return std::make_shared<Gradient>(std::move(colorKeys), std::move(alphaKeys),
                                      static_cast<GradientMode>(mode));
}

AssetRef<Sprite> ReadSprite(const Json& j, const std::string& where, const AssetStore& store) {
    // Null means no sprite, matching what Write puts there. A name the store does not find is a
    // fault of the whole record, not an empty sprite.
    if (j.is_null()) return nullptr;
    const std::string name = ReadString(j, where);
    AssetRef<Sprite> sprite = store.Find<Sprite>(name);
    if (!sprite) Fail(where, "no sprite named \"" + name + "\"");
    return sprite;
}

// Reads each entry of the list `key` with `read`, when the record has that list.
template <class Entry, class ReadEntry>
std::optional<std::vector<Entry>> ReadList(const Json& record, const char* key, ReadEntry read) {
    // A missing list and an empty one differ: nullopt makes Read keep the skin's present list,
    // while an empty array replaces it with no entries. The record must already be known to be an
    // object.
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    const Json& list = ReadArray(*it, key);
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        entries.push_back(read(list[i], std::string(key) + "[" + std::to_string(i) + "]"));
    return entries;
}

}  // namespace

std::string SkinRecord::Write(const Skin& skin) {
    Json colors = Json::array();
    for (const SkinColor& e : skin.Colors)
        colors.push_back({{"SkinTag", TagJson(e.SkinTag)}, {"Color", ColorJson(e.Color)}});
    // An entry without a gradient is written as null and comes back without one; no default is put
    // in its place.
    Json gradients = Json::array();
    for (const SkinGradient& e : skin.Gradients)
        gradients.push_back({{"SkinTag", TagJson(e.SkinTag)},
                             {"Gradient", e.Gradient ? GradientJson(*e.Gradient) : Json()}});
    // Sprites are stored by name, since the name is what ReadSprite looks up. A sprite with an
    // empty name is written as null, so it does not survive a round trip.
    Json sprites = Json::array();
    for (const SkinSprite& e : skin.Sprites)
        sprites.push_back(
            {{"SkinTag", TagJson(e.SkinTag)},
             {"Sprite", e.Sprite && !e.Sprite->Name().empty() ? Json(e.Sprite->Name()) : Json()}});
    // The ordered JSON type keeps members in the order given here, so the same skin gives the same
    // text. Names must be valid UTF-8, because dump throws on other strings.
    Json record = {{"Colors", std::move(colors)},
                   {"Gradients", std::move(gradients)},
                   {"Sprites", std::move(sprites)}};
    return record.dump();
}

std::optional<std::string> SkinRecord::Read(std::string_view text, Skin& skin,
                                            const AssetStore& store) {
    Json record;
    // Nesting is held to the limit of content files while the text is read, before anything
    // deeper is built.
    struct TooDeep {};
    // The parser calls this at each step with the depth so far, and the outermost value starts at
    // depth 0. With a limit of 2, an array inside an object passes and a third level throws.
    // Returning true keeps the value that was parsed.
    const auto depthLimit = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= static_cast<int>(kMaxContentNesting))
            throw TooDeep{};
        return true;
    };
    // The order of the handlers matters: parse_error derives from Json::exception, so it must be
    // caught first to report its byte position.
    try {
        record = Json::parse(text, depthLimit);
    } catch (const TooDeep&) {
        return "arrays and objects nested deeper than " + std::to_string(kMaxContentNesting);
    } catch (const Json::parse_error& e) {
        return "not JSON (near byte " + std::to_string(e.byte) + ")";
    } catch (const Json::exception&) {
        // A number beyond the range of a double, for one.
        return std::string("not JSON (a number out of range)");
    }
    // From here on the text is known to be JSON; what can still be wrong is its shape and values.
    try {
        if (!record.is_object())
            Fail("the record", std::string("expected an object, got ") + KindOf(record));
        auto colors =
            ReadList<SkinColor>(record, "Colors", [](const Json& e, const std::string& at) {
                return SkinColor(ReadTag(Member(e, "SkinTag", at), at + ".SkinTag"),
                                 ReadColor(Member(e, "Color", at), at + ".Color"));
            });
        auto gradients =
            ReadList<SkinGradient>(record, "Gradients", [](const Json& e, const std::string& at) {
                // The member must be there, but it may be null: leaving it out is a fault, while
                // null gives an entry without a gradient.
                const Json& g = Member(e, "Gradient", at);
                return SkinGradient(ReadTag(Member(e, "SkinTag", at), at + ".SkinTag"),
                                    g.is_null() ? nullptr : ReadGradient(g, at + ".Gradient"));
            });
        // Captures the store, as sprites are the one kind of entry that is resolved against loaded
        // assets.
        auto sprites =
            ReadList<SkinSprite>(record, "Sprites", [&store](const Json& e, const std::string& at) {
                return SkinSprite(ReadTag(Member(e, "SkinTag", at), at + ".SkinTag"),
                                  ReadSprite(Member(e, "Sprite", at), at + ".Sprite", store));
            });
        // Nothing below throws a Fault, so the lists present are replaced together. Entries are
        // taken as read, in the record's order, and are not matched against a tag manager here;
        // Skin::UpdateSkin does that.
        if (colors) skin.Colors = std::move(*colors);
        if (gradients) skin.Gradients = std::move(*gradients);
        if (sprites) skin.Sprites = std::move(*sprites);
    } catch (const Fault& fault) {
        return fault.message;
    }
    // An empty result is success; a string is the reason for failure.
    return std::nullopt;
}

}  // namespace duorun
