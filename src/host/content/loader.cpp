#include "host/content/loader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/content/asset_store.h"
#include "host/content/internal.h"
#include "host/content/type_registry.h"
#include "host/core/content_event.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {
namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the loader and caught at its step: a fault at `field` of the current object.
struct Fault {
    std::string field;
    std::string message;
};

[[noreturn]] void Fail(std::string field, std::string message) {
    throw Fault{std::move(field), std::move(message)};
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a number";
        default:
            return "an unknown value";
    }
}

void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed,
               const std::string& field) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known) Fail(field, "unknown key " + Quoted(key));
    }
}

const Json* Member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string ExpectString(const Json& j, const std::string& field, const char* what) {
    if (!j.is_string()) Fail(field, std::string(what) + " must be a string, got " + KindOf(j));
    return j.get<std::string>();
}

// ---- integers -------------------------------------------------------------------------------

// A whole number of any sign, as read from JSON or a map key.
struct WholeNumber {
    bool negative = false;
    // the magnitude for negative numbers, the value otherwise
    std::uint64_t magnitude = 0;

    std::string ToString() const { return (negative ? "-" : "") + std::to_string(magnitude); }
};

std::string IntegerName(const FieldType& type) {
    return std::string(type.isSigned ? "a signed " : "an unsigned ") +
           std::to_string(type.size * 8) + "-bit integer";
}

// Writes the low `size` bytes of `bits` as the integer of that size at `value`. A signed value
// comes as its two's complement, whose low bytes are those of the narrower signed integer.
void StoreLowBytes(void* value, unsigned size, std::uint64_t bits) {
    switch (size) {
        case 1: {
            auto x = static_cast<std::uint8_t>(bits);
            std::memcpy(value, &x, 1);
            break;
        }
        case 2: {
            auto x = static_cast<std::uint16_t>(bits);
            std::memcpy(value, &x, 2);
            break;
        }
        case 4: {
            auto x = static_cast<std::uint32_t>(bits);
            std::memcpy(value, &x, 4);
            break;
        }
        default:
            std::memcpy(value, &bits, 8);
            break;
    }
}

// Stores `n` into the integer of `type` at `value`; false when it does not fit.
bool StoreInteger(void* value, const FieldType& type, const WholeNumber& n) {
    const unsigned bits = type.size * 8u;
    if (type.isSigned) {
        const std::uint64_t maxPositive = (std::uint64_t{1} << (bits - 1)) - 1;
        const std::uint64_t maxNegative = std::uint64_t{1} << (bits - 1);
        if (n.negative ? n.magnitude > maxNegative : n.magnitude > maxPositive) return false;
        StoreLowBytes(value, type.size, n.negative ? 0 - n.magnitude : n.magnitude);
        return true;
    }
    if (n.negative && n.magnitude != 0) return false;
    if (bits < 64 && n.magnitude > (std::uint64_t{1} << bits) - 1) return false;
    StoreLowBytes(value, type.size, n.magnitude);
    return true;
}

// The JSON value as a whole number / empty when it is no number or has a fraction.
std::optional<WholeNumber> WholeFromJson(const Json& j) {
    if (j.is_number_unsigned()) return WholeNumber{false, j.get<std::uint64_t>()};
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < 0) return WholeNumber{true, std::uint64_t{0} - static_cast<std::uint64_t>(v)};
        return WholeNumber{false, static_cast<std::uint64_t>(v)};
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) >= 1.8e19) return std::nullopt;
        if (d < 0) return WholeNumber{true, static_cast<std::uint64_t>(-d)};
        return WholeNumber{false, static_cast<std::uint64_t>(d)};
    }
    return std::nullopt;
}

std::optional<WholeNumber> WholeFromText(std::string_view text) {
    WholeNumber n;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') {
        n.negative = true;
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n.magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

std::string NamesList(const FieldType& type) {
    std::string out;
    for (std::size_t i = 0; i < type.names.size(); ++i) {
        if (i > 0) out += i + 1 == type.names.size() ? " or " : ", ";
        out += type.names[i].name;
    }
    return out;
}

// Finds the value of an enum name; fails with the declared names.
WholeNumber EnumValueOf(const FieldType& type, std::string_view name, const std::string& field) {
    for (const EnumName& n : type.names) {
        if (n.name == name) {
            if (n.value < 0) return {true, std::uint64_t{0} - static_cast<std::uint64_t>(n.value)};
            return {false, static_cast<std::uint64_t>(n.value)};
        }
    }
    if (type.names.empty())
        Fail(field, "unknown name " + Quoted(name) + " (this enum is written as a number)");
    Fail(field, "unknown name " + Quoted(name) + " (expected " + NamesList(type) + ")");
}

// ---- the loader -----------------------------------------------------------------------------

enum class Section { Templates, Objects };

struct PendingComponent {
    Component* component;
    const Json* fields;
    std::string typeName;
};

struct Node {
    const Json* json;
    // index of the parent node / -1 for a root
    int parent;
    Section section;
    std::string path;
    std::string name;
    GameObject* object = nullptr;
    std::vector<PendingComponent> components;
};

struct AssetNode {
    const Json* json;
    std::string path;
    AssetRef<Asset> asset;
    std::string typeName;
    const Json* fields = nullptr;
};

enum class Phase { Read, BuildAssets, BuildObjects, AssetFields, ObjectFields, Done };

}  // namespace

struct ContentLoader::Impl {
    Impl(World& w, Scene& s, std::string f, std::optional<std::string> t)
        : world(w),
          staging(s),
          file(std::move(f)),
          text(std::move(t)),
          registry(w.Get<TypeRegistry>()),
          store(w.Get<AssetStore>()) {}

    World& world;
    Scene& staging;
    std::string file;
    std::optional<std::string> text;
    const TypeRegistry& registry;
    AssetStore& store;

    Json doc;
    Phase phase = Phase::Read;
    std::size_t cursor = 0;
    std::vector<AssetNode> assets;
    std::vector<Node> nodes;
    std::map<std::string, std::size_t, std::less<>> ids;
    std::map<std::string, std::size_t, std::less<>> templateRoots;
    std::map<std::string, std::size_t, std::less<>> assetNames;
    std::size_t done = 0;
    std::size_t total = 1;
    std::optional<ContentError> error;
    LoadedContent content;
    bool committed = false;

    // the object path of the item being worked on, for errors
    std::string currentPath;

    void SetFault(const std::string& path, const Fault& fault) {
        error = ContentError{file, path, fault.field, fault.message};
        phase = Phase::Done;
    }

    // ---- reading and flattening
    void Read() {
        if (!text) {
            std::ifstream in(file, std::ios::binary);
            if (!in) Fail({}, "cannot read the file");
            std::ostringstream buffer;
            buffer << in.rdbuf();
            text = buffer.str();
        }
        try {
            doc = Json::parse(*text);
        } catch (const Json::parse_error& e) {
            Fail({}, "malformed JSON near byte " + std::to_string(e.byte));
        }
        text.reset();
        if (!doc.is_object()) Fail({}, "expected an object at the top level, got " + KindOf(doc));
        CheckKeys(doc, {"assets", "templates", "objects"}, {});
        if (const Json* list = Member(doc, "assets")) {
            if (!list->is_array()) Fail({}, "\"assets\" must be an array, got " + KindOf(*list));
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& a = (*list)[i];
                AssetNode node{&a, "assets[" + std::to_string(i) + "]", nullptr, {}, nullptr};
                if (!a.is_object()) {
                    currentPath = node.path;
                    Fail({}, "expected an object, got " + KindOf(a));
                }
                if (const Json* name = Member(a, "name"); name && name->is_string())
                    node.path = "assets/" + name->get<std::string>();
                assets.push_back(std::move(node));
            }
        }
        Flatten("templates", Section::Templates);
        Flatten("objects", Section::Objects);
        total = 1 + 2 * (assets.size() + nodes.size());
    }

    void Flatten(const char* key, Section section) {
        currentPath.clear();
        const Json* list = Member(doc, key);
        if (!list) return;
        if (!list->is_array()) Fail({}, Quoted(key) + " must be an array, got " + KindOf(*list));
        for (std::size_t i = 0; i < list->size(); ++i) FlattenNode((*list)[i], -1, section, key, i);
    }

    void FlattenNode(const Json& j, int parent, Section section, const std::string& parentPath,
                     std::size_t index) {
        currentPath = parentPath + "[" + std::to_string(index) + "]";
        if (!j.is_object()) Fail({}, "expected an object, got " + KindOf(j));
        std::string name = "GameObject";
        if (const Json* n = Member(j, "name")) name = ExpectString(*n, {}, "\"name\"");
        Node node{&j, parent, section, parentPath + "/" + name, name, nullptr, {}};
        const std::string path = node.path;
        const int self = static_cast<int>(nodes.size());
        nodes.push_back(std::move(node));
        if (const Json* children = Member(j, "children")) {
            currentPath = path;
            if (!children->is_array())
                Fail({}, "\"children\" must be an array, got " + KindOf(*children));
            for (std::size_t i = 0; i < children->size(); ++i)
                FlattenNode((*children)[i], self, section, path, i);
        }
    }

    // ---- building
    void BuildAsset(AssetNode& a) {
        currentPath = a.path;
        const Json& j = *a.json;
        CheckKeys(j, {"type", "name", "fields"}, {});
        const Json* type = Member(j, "type");
        if (!type) Fail({}, "an asset needs a \"type\"");
        a.typeName = ExpectString(*type, {}, "\"type\"");
        const AssetTypeInfo* info = registry.FindAsset(a.typeName);
        if (!info) Fail({}, "unknown asset type " + Quoted(a.typeName));
        const Json* name = Member(j, "name");
        if (!name) Fail({}, "an asset needs a \"name\"");
        std::string assetName = ExpectString(*name, {}, "\"name\"");
        if (assetName.empty()) Fail({}, "an asset needs a \"name\"");
        if (store.Find(assetName) || assetNames.contains(assetName))
            Fail({}, "an asset named " + Quoted(assetName) + " already exists");
        if (const Json* fields = Member(j, "fields")) {
            if (!fields->is_object())
                Fail(a.typeName, "\"fields\" must be an object, got " + KindOf(*fields));
            a.fields = fields;
        }
        a.asset = info->create();
        a.asset->SetName(assetName);
        assetNames.emplace(std::move(assetName), static_cast<std::size_t>(&a - assets.data()));
    }

    void BuildNode(std::size_t index) {
        Node& n = nodes[index];
        currentPath = n.path;
        const Json& j = *n.json;
        CheckKeys(j, {"name", "id", "tag", "active", "components", "children"}, {});
        if (n.parent < 0) {
            if (n.section == Section::Templates) {
                if (store.FindTemplate(n.name) || templateRoots.contains(n.name))
                    Fail({}, "a template named " + Quoted(n.name) + " already exists");
                templateRoots.emplace(n.name, index);
            }
            n.object = &world.CreateObject(n.name, &staging);
        } else {
            n.object = &nodes[static_cast<std::size_t>(n.parent)].object->CreateChild(n.name);
        }
        GameObject& object = *n.object;
        if (const Json* id = Member(j, "id")) {
            std::string text = ExpectString(*id, {}, "\"id\"");
            if (!ids.emplace(text, index).second)
                Fail({}, "the id " + Quoted(text) + " is used twice");
        }
        if (const Json* tag = Member(j, "tag")) object.SetTag(ExpectString(*tag, {}, "\"tag\""));
        if (const Json* active = Member(j, "active")) {
            if (!active->is_boolean())
                Fail({}, "\"active\" must be true or false, got " + KindOf(*active));
            object.SetActive(active->get<bool>());
        }
        const Json* components = Member(j, "components");
        if (!components) return;
        if (!components->is_array())
            Fail({}, "\"components\" must be an array, got " + KindOf(*components));
        bool hadTransform = false;
        for (const Json& c : *components) {
            if (!c.is_object()) Fail({}, "a component must be an object, got " + KindOf(c));
            const Json* type = Member(c, "type");
            if (!type) Fail({}, "a component needs a \"type\"");
            std::string typeName = ExpectString(*type, {}, "a component's \"type\"");
            CheckKeys(c, {"type", "enabled", "fields"}, typeName);
            const Json* fields = Member(c, "fields");
            if (fields && !fields->is_object())
                Fail(typeName, "\"fields\" must be an object, got " + KindOf(*fields));
            const Json* enabled = Member(c, "enabled");
            if (enabled && !enabled->is_boolean())
                Fail(typeName, "\"enabled\" must be true or false, got " + KindOf(*enabled));
            const ComponentTypeInfo* info = registry.FindComponent(typeName);
            if (!info) Fail({}, "unknown component type " + Quoted(typeName));
            Component* component = nullptr;
            if (!info->create) {
                if (hadTransform) Fail(typeName, "the Transform is listed twice");
                if (enabled && !enabled->get<bool>())
                    Fail(typeName, "a Transform cannot be disabled");
                hadTransform = true;
                component = &object.GetTransform();
            } else {
                std::unique_ptr<Component> made = info->create();
                if (enabled && !enabled->get<bool>()) made->SetEnabled(false);
                component = &object.AddComponent(std::move(made));
            }
            if (fields) n.components.push_back({component, fields, std::move(typeName)});
        }
    }

    // ---- fields
    void ReadFields(const std::string& typeName, const Json& fields, const FieldList& list) {
        for (const auto& [key, value] : fields.items()) {
            const FieldEntry* entry = list.Find(key);
            const std::string path = typeName + "." + key;
            if (!entry) Fail(path, "unknown field");
            ReadValue(entry->value, *entry->type, value, path);
        }
    }

    void ReadAssetFields(AssetNode& a) {
        currentPath = a.path;
        if (!a.fields) return;
        FieldList list;
        list.Collect(*a.asset);
        ReadFields(a.typeName, *a.fields, list);
    }

    void ReadNodeFields(Node& n) {
        currentPath = n.path;
        for (const PendingComponent& c : n.components) {
            FieldList list;
            list.Collect(*c.component);
            ReadFields(c.typeName, *c.fields, list);
        }
    }

    float Number(const Json& j, const std::string& field, const std::string& expected) {
        if (!j.is_number()) Fail(field, expected + ", got " + KindOf(j));
        return j.get<float>();
    }

    template <std::size_t N>
    std::array<float, N> Numbers(const Json& j, const std::string& field,
                                 const std::string& expected) {
        if (!j.is_array() || j.size() != N) Fail(field, expected + ", got " + Describe(j));
        std::array<float, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = Number(j[i], field, expected);
        return out;
    }

    static std::string Describe(const Json& j) {
        if (j.is_array()) return "an array of " + std::to_string(j.size());
        return KindOf(j);
    }

    void ReadValue(void* value, const FieldType& type, const Json& j, const std::string& field) {
        switch (type.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) Fail(field, "expected true or false, got " + KindOf(j));
                *static_cast<bool*>(value) = j.get<bool>();
                return;
            case FieldKind::Integer: {
                if (!j.is_number()) Fail(field, "expected an integer, got " + KindOf(j));
                const std::optional<WholeNumber> n = WholeFromJson(j);
                if (!n) Fail(field, "expected an integer, got " + j.dump());
                if (!StoreInteger(value, type, *n))
                    Fail(field, n->ToString() + " is out of range for " + IntegerName(type));
                return;
            }
            case FieldKind::Float: {
                if (!j.is_number()) Fail(field, "expected a number, got " + KindOf(j));
                const double d = j.get<double>();
                if (type.size == 4) {
                    if (std::abs(d) > std::numeric_limits<float>::max())
                        Fail(field, j.dump() + " is out of range for a float");
                    *static_cast<float*>(value) = static_cast<float>(d);
                } else {
                    *static_cast<double*>(value) = d;
                }
                return;
            }
            case FieldKind::String:
                if (!j.is_string()) Fail(field, "expected a string, got " + KindOf(j));
                *static_cast<std::string*>(value) = j.get<std::string>();
                return;
            case FieldKind::Enum: {
                WholeNumber n;
                if (j.is_string()) {
                    n = EnumValueOf(type, j.get_ref<const std::string&>(), field);
                } else if (j.is_number()) {
                    const std::optional<WholeNumber> whole = WholeFromJson(j);
                    if (!whole) Fail(field, "expected a name or a whole number, got " + j.dump());
                    n = *whole;
                } else {
                    Fail(field, "expected a name or a number, got " + KindOf(j));
                }
                if (!StoreInteger(value, type, n))
                    Fail(field, n.ToString() + " is out of range for this enum");
                return;
            }
            case FieldKind::Vector2: {
                auto v = Numbers<2>(j, field, "expected an array of 2 numbers");
                *static_cast<Vector2*>(value) = {v[0], v[1]};
                return;
            }
            case FieldKind::Vector3: {
                auto v = Numbers<3>(j, field, "expected an array of 3 numbers");
                *static_cast<Vector3*>(value) = {v[0], v[1], v[2]};
                return;
            }
            case FieldKind::Vector4: {
                auto v = Numbers<4>(j, field, "expected an array of 4 numbers");
                *static_cast<Vector4*>(value) = {v[0], v[1], v[2], v[3]};
                return;
            }
            case FieldKind::Quaternion: {
                const std::string expected =
                    "expected an array of 4 numbers (x, y, z, w) or {\"euler\": [x, y, z]}";
                Quaternion q;
                if (j.is_object()) {
                    CheckKeys(j, {"euler"}, field);
                    const Json* euler = Member(j, "euler");
                    if (!euler) Fail(field, expected + ", got " + KindOf(j));
                    auto e = Numbers<3>(*euler, field, expected);
                    q = math::Euler(e[0], e[1], e[2]);
                } else {
                    auto v = Numbers<4>(j, field, expected);
                    q = Quaternion(v[3], v[0], v[1], v[2]);
                }
                const float length = glm::length(q);
                if (!(length > 0.0f) || !std::isfinite(length))
                    Fail(field, "a rotation cannot have zero length");
                *static_cast<Quaternion*>(value) = q / length;
                return;
            }
            case FieldKind::Color: {
                const std::string expected = "expected an array of 3 or 4 numbers (r, g, b, a)";
                if (!j.is_array() || (j.size() != 3 && j.size() != 4))
                    Fail(field, expected + ", got " + Describe(j));
                Color c;
                c.r = Number(j[0], field, expected);
                c.g = Number(j[1], field, expected);
                c.b = Number(j[2], field, expected);
                c.a = j.size() == 4 ? Number(j[3], field, expected) : 1.0f;
                *static_cast<Color*>(value) = c;
                return;
            }
            case FieldKind::Record: {
                if (!j.is_object()) Fail(field, "expected an object, got " + KindOf(j));
                FieldList list;
                list.CollectRecord(value, type);
                ReadFields(field, j, list);
                return;
            }
            case FieldKind::Sequence: {
                if (!j.is_array()) Fail(field, "expected an array, got " + KindOf(j));
                if (!type.resize && j.size() != type.fixedCount)
                    Fail(field, "expected an array of " + std::to_string(type.fixedCount) +
                                    " elements, got " + std::to_string(j.size()));
                if (type.resize) type.resize(value, j.size());
                for (std::size_t i = 0; i < j.size(); ++i)
                    ReadValue(type.at(value, i), *type.element, j[i],
                              field + "[" + std::to_string(i) + "]");
                return;
            }
            case FieldKind::Map: {
                if (!j.is_object()) Fail(field, "expected an object, got " + KindOf(j));
                type.clear(value);
                for (const auto& [text, entry] : j.items()) {
                    const std::string path = field + "[" + Quoted(text) + "]";
                    const MapKey key = ReadKey(*type.key, text, path);
                    ReadValue(type.insert(value, key), *type.element, entry, path);
                }
                return;
            }
            case FieldKind::ObjectRef: {
                if (j.is_null()) {
                    type.setReference(value, nullptr);
                    return;
                }
                Object* target = ResolveReference(j, type, field);
                if (!type.setReference(value, target)) {
                    // Only a named component can miss the field's type.
                    const Json* component = Member(j, "component");
                    Fail(field, "the " + component->get<std::string>() + " of " +
                                    DescribeReference(j) + " cannot be held by a reference to " +
                                    TypeLabel(*type.target));
                }
                return;
            }
            case FieldKind::AssetRef: {
                if (j.is_null()) {
                    type.setAsset(value, nullptr);
                    return;
                }
                if (!j.is_string()) Fail(field, "expected an asset name or null, got " + KindOf(j));
                const std::string& name = j.get_ref<const std::string&>();
                AssetRef<Asset> asset = FindAsset(name);
                if (!asset) Fail(field, "no asset named " + Quoted(name));
                if (!type.setAsset(value, asset))
                    Fail(field, "the asset " + Quoted(name) + " is of type " +
                                    TypeLabel(typeid(*asset)) + ", not " + TypeLabel(*type.target));
                return;
            }
            case FieldKind::Event:
                ReadBindings(*type.event(value), j, field);
                return;
        }
    }

    MapKey ReadKey(const FieldType& keyType, const std::string& text, const std::string& field) {
        MapKey key;
        if (keyType.kind == FieldKind::String) {
            key.text = text;
            return key;
        }
        std::optional<WholeNumber> n = WholeFromText(text);
        if (!n && keyType.kind == FieldKind::Enum) n = EnumValueOf(keyType, text, field);
        if (!n) Fail(field, Quoted(text) + " is not a valid key (expected an integer)");
        std::int64_t stored = 0;
        // Widening through the key's own integer type checks the range.
        alignas(8) unsigned char buffer[8] = {};
        if (!StoreInteger(buffer, keyType, *n))
            Fail(field, n->ToString() + " is out of range for the key");
        if (keyType.isSigned) {
            switch (keyType.size) {
                case 1: {
                    std::int8_t x;
                    std::memcpy(&x, buffer, 1);
                    stored = x;
                    break;
                }
                case 2: {
                    std::int16_t x;
                    std::memcpy(&x, buffer, 2);
                    stored = x;
                    break;
                }
                case 4: {
                    std::int32_t x;
                    std::memcpy(&x, buffer, 4);
                    stored = x;
                    break;
                }
                default:
                    std::memcpy(&stored, buffer, 8);
                    break;
            }
        } else {
            std::uint64_t x = 0;
            std::memcpy(&x, buffer, keyType.size);
            stored = static_cast<std::int64_t>(x);
        }
        key.number = stored;
        return key;
    }

    std::string TypeLabel(const std::type_info& type) const {
        if (type == typeid(GameObject)) return "GameObject";
        if (type == typeid(Object)) return "object";
        std::string_view name = registry.NameOf(type);
        return name.empty() ? std::string("different type") : std::string(name);
    }

    static std::string DescribeReference(const Json& j) {
        if (const Json* ref = Member(j, "ref"); ref && ref->is_string())
            return "object " + Quoted(ref->get<std::string>());
        if (const Json* t = Member(j, "template"); t && t->is_string())
            return "template " + Quoted(t->get<std::string>());
        return "the reference";
    }

    AssetRef<Asset> FindAsset(const std::string& name) const {
        auto it = assetNames.find(name);
        if (it != assetNames.end()) return assets[it->second].asset;
        return store.Find(name);
    }

    GameObject* ReferencedObject(const Json& j, const std::string& field) {
        const std::string expected =
            "expected null or a reference ({\"ref\": id} or {\"template\": name})";
        if (!j.is_object()) Fail(field, expected + ", got " + KindOf(j));
        CheckKeys(j, {"ref", "template", "component", "index"}, field);
        const Json* ref = Member(j, "ref");
        const Json* tmpl = Member(j, "template");
        if ((ref != nullptr) == (tmpl != nullptr)) Fail(field, expected);
        if (ref) {
            const std::string id = ExpectString(*ref, field, "\"ref\"");
            auto it = ids.find(id);
            if (it == ids.end()) Fail(field, "no object with id " + Quoted(id) + " in this file");
            return nodes[it->second].object;
        }
        const std::string name = ExpectString(*tmpl, field, "\"template\"");
        auto it = templateRoots.find(name);
        if (it != templateRoots.end()) return nodes[it->second].object;
        if (GameObject* found = store.FindTemplate(name)) return found;
        Fail(field, "no template named " + Quoted(name));
    }

    std::size_t ReferenceIndex(const Json& j, const std::string& field) {
        const Json* index = Member(j, "index");
        if (!index) return 0;
        if (!index->is_number_unsigned() &&
            !(index->is_number_integer() && index->get<std::int64_t>() >= 0))
            Fail(field, "\"index\" must be a whole number of 0 or more, got " + index->dump());
        return index->get<std::size_t>();
    }

    // The component of `object` named by `typeName`, at `index` among those of that type.
    Component* NamedComponent(GameObject& object, const std::string& typeName, std::size_t index,
                              const Json& j, const std::string& field) {
        const ComponentTypeInfo* info = registry.FindComponent(typeName);
        if (!info) Fail(field, "unknown component type " + Quoted(typeName));
        if (!info->create) {
            if (index == 0) return &object.GetTransform();
        } else {
            std::size_t seen = 0;
            for (const auto& c : object.Components())
                if (typeid(*c) == *info->type && seen++ == index) return c.get();
        }
        Fail(field, DescribeReference(j) + " has no " + typeName +
                        (index > 0 ? " number " + std::to_string(index) : ""));
    }

    Object* ResolveReference(const Json& j, const FieldType& type, const std::string& field) {
        GameObject* object = ReferencedObject(j, field);
        const std::size_t index = ReferenceIndex(j, field);
        if (const Json* component = Member(j, "component")) {
            const std::string typeName = ExpectString(*component, field, "\"component\"");
            return NamedComponent(*object, typeName, index, j, field);
        }
        if (type.refTarget != RefTarget::Component) {
            if (index > 0) Fail(field, "\"index\" needs a \"component\"");
            return object;
        }
        // The index-th component that fits the field, the Transform first.
        std::size_t seen = 0;
        if (type.accepts(&object->GetTransform()) && seen++ == index)
            return &object->GetTransform();
        for (const auto& c : object->Components())
            if (type.accepts(c.get()) && seen++ == index) return c.get();
        Fail(field, DescribeReference(j) + " has no " + TypeLabel(*type.target));
    }

    void ReadBindings(ContentEventBase& event, const Json& j, const std::string& field) {
        if (!j.is_array()) Fail(field, "expected an array of bindings, got " + KindOf(j));
        event.Bindings().clear();
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string path = field + "[" + std::to_string(i) + "]";
            const Json& b = j[i];
            if (!b.is_object())
                Fail(path, "expected a binding {\"target\", \"method\"}, got " + KindOf(b));
            CheckKeys(b, {"target", "method"}, path);
            const Json* target = Member(b, "target");
            const Json* method = Member(b, "method");
            if (!target || !method) Fail(path, "a binding needs a \"target\" and a \"method\"");
            const std::string name = ExpectString(*method, path, "\"method\"");
            GameObject* object = ReferencedObject(*target, path);
            Component* component = nullptr;
            if (const Json* typeName = Member(*target, "component")) {
                component = NamedComponent(*object, ExpectString(*typeName, path, "\"component\""),
                                           ReferenceIndex(*target, path), *target, path);
            } else {
                // The first component whose type registers a method of that name.
                for (const auto& c : object->Components()) {
                    const ComponentTypeInfo* info = registry.TypeOf(*c);
                    if (info && info->FindMethod(name)) {
                        component = c.get();
                        break;
                    }
                }
                if (!component)
                    Fail(path, DescribeReference(*target) + " has no component with a method " +
                                   Quoted(name));
            }
            const std::string problem = registry.Bind(event, *component, name);
            if (!problem.empty()) Fail(path, problem);
        }
    }

    // ---- stepping
    void Work() {
        switch (phase) {
            case Phase::Read:
                Read();
                phase = Phase::BuildAssets;
                cursor = 0;
                break;
            case Phase::BuildAssets:
                if (cursor < assets.size()) {
                    BuildAsset(assets[cursor++]);
                    break;
                }
                phase = Phase::BuildObjects;
                cursor = 0;
                return;
            case Phase::BuildObjects:
                if (cursor < nodes.size()) {
                    BuildNode(cursor++);
                    break;
                }
                phase = Phase::AssetFields;
                cursor = 0;
                return;
            case Phase::AssetFields:
                if (cursor < assets.size()) {
                    ReadAssetFields(assets[cursor++]);
                    break;
                }
                phase = Phase::ObjectFields;
                cursor = 0;
                return;
            case Phase::ObjectFields:
                if (cursor < nodes.size()) {
                    ReadNodeFields(nodes[cursor++]);
                    break;
                }
                phase = Phase::Done;
                return;
            case Phase::Done:
                return;
        }
        ++done;
    }
};

ContentLoader::ContentLoader(World& world, Scene& staging, std::string fileName,
                             std::optional<std::string> text)
    : impl_(std::make_unique<Impl>(world, staging, std::move(fileName), std::move(text))) {}

ContentLoader::~ContentLoader() = default;

bool ContentLoader::Step(std::size_t budget) {
    Impl& s = *impl_;
    content_internal::CurrentWorldScope current(s.world);
    const std::size_t stop = budget > std::numeric_limits<std::size_t>::max() - s.done
                                 ? std::numeric_limits<std::size_t>::max()
                                 : s.done + budget;
    try {
        while (s.phase != Phase::Done && s.done < stop) s.Work();
        // Phase changes cost no unit; finish them so that the last unit ends staging.
        while (s.phase != Phase::Done && s.done >= s.total) s.Work();
    } catch (const Fault& fault) {
        s.SetFault(s.currentPath, fault);
    }
    return s.phase == Phase::Done;
}

bool ContentLoader::Finished() const {
    return impl_->phase == Phase::Done;
}

float ContentLoader::Progress() const {
    const Impl& s = *impl_;
    if (s.phase == Phase::Done) return 1.0f;
    return static_cast<float>(s.done) / static_cast<float>(s.total);
}

const std::optional<ContentError>& ContentLoader::Error() const {
    return impl_->error;
}

bool ContentLoader::Commit() {
    Impl& s = *impl_;
    if (s.phase != Phase::Done || s.error || s.committed) return false;
    try {
        for (const AssetNode& a : s.assets) {
            s.currentPath = a.path;
            if (s.store.Find(a.asset->Name()))
                Fail({}, "an asset named " + Quoted(a.asset->Name()) + " already exists");
        }
        for (const auto& [name, index] : s.templateRoots) {
            s.currentPath = s.nodes[index].path;
            if (s.store.FindTemplate(name))
                Fail({}, "a template named " + Quoted(name) + " already exists");
        }
    } catch (const Fault& fault) {
        s.SetFault(s.currentPath, fault);
        return false;
    }
    s.committed = true;
    for (AssetNode& a : s.assets) {
        s.store.Add(a.asset);
        s.content.assets.push_back(a.asset);
    }
    for (const Node& n : s.nodes) {
        if (n.parent >= 0) continue;
        (n.section == Section::Templates ? s.content.templates : s.content.objects)
            .push_back(n.object);
    }
    s.world.MoveToScene(s.content.templates, s.world.TemplateScene());
    return true;
}

const LoadedContent& ContentLoader::Content() const {
    return impl_->content;
}

// ---- the one-call loads -------------------------------------------------------------------

std::string ContentError::ToString() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    out += ": " + message;
    return out;
}

namespace {

LoadResult Load(World& world, std::string fileName, std::optional<std::string> text, Scene* scene) {
    content_internal::CurrentWorldScope current(world);
    Scene& target = scene ? *scene : world.ActiveScene();
    Scene& staging = world.CreateScene("<loading " + fileName + ">", -1, false);
    LoadResult result;
    {
        ContentLoader loader(world, staging, std::move(fileName), std::move(text));
        while (!loader.Step(std::numeric_limits<std::size_t>::max())) {
        }
        if (loader.Error() || !loader.Commit()) {
            result.error = loader.Error();
        } else {
            result.content = loader.Content();
        }
    }
    if (result.error) {
        world.UnloadSceneNow(staging);
        return result;
    }
    world.MoveToScene(result.content.objects, target);
    world.UnloadSceneNow(staging);
    return result;
}

}  // namespace

LoadResult LoadContentFile(World& world, const std::string& path, Scene* scene) {
    return Load(world, path, std::nullopt, scene);
}

LoadResult LoadContentText(World& world, std::string_view text, std::string_view fileName,
                           Scene* scene) {
    return Load(world, std::string(fileName), std::string(text), scene);
}

}  // namespace duorun
