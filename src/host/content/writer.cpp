// Saving object trees and assets in the content format.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "host/content/content.h"
#include "host/content/type_registry.h"
#include "host/core/content_event.h"
#include "host/core/reflect.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/text/shortest_decimal.h"

namespace duorun {
namespace {

using Json = nlohmann::ordered_json;

// The float as the shortest decimal that reads back as the same float, so that 0.01f is
// written 0.01 and not 0.009999999776482582.
double ShortestDecimal(float f) {
    // NaN and the infinities have no decimal form. They pass through unchanged, and the JSON
    // library prints them as null.
    if (!std::isfinite(f)) return f;
    return std::strtod(ShortestScientific(f).c_str(), nullptr);
}

// Reads a signed integer of `size` bytes and widens it with its sign, so the single byte 0xFF
// gives -1. Any size other than 1, 2 or 4 reads 8 bytes, so the size must be that of the field
// itself. memcpy is used because the pointer carries no type.
std::int64_t ReadSigned(const void* value, std::uint8_t size) {
    switch (size) {
        case 1: {
            std::int8_t x;
            std::memcpy(&x, value, 1);
            return x;
        }
        case 2: {
            std::int16_t x;
            std::memcpy(&x, value, 2);
            return x;
        }
        case 4: {
            std::int32_t x;
            std::memcpy(&x, value, 4);
            return x;
        }
        default: {
            std::int64_t x;
            std::memcpy(&x, value, 8);
            return x;
        }
    }
}

// The counterpart that widens with zeros: the byte 0xFF gives 255 here, not -1.
std::uint64_t ReadUnsigned(const void* value, std::uint8_t size) {
    std::uint64_t x = 0;
    switch (size) {
        case 1: {
            std::uint8_t y;
            std::memcpy(&y, value, 1);
            x = y;
            break;
        }
        case 2: {
            std::uint16_t y;
            std::memcpy(&y, value, 2);
            x = y;
            break;
        }
        case 4: {
            std::uint32_t y;
            std::memcpy(&y, value, 4);
            x = y;
            break;
        }
        default:
            std::memcpy(&x, value, 8);
            break;
    }
    return x;
}

// Keeps the field's own signedness, so that an unsigned 64-bit value above the signed maximum is
// still written as a positive number.
Json IntegerJson(const void* value, const FieldType& type) {
    if (type.isSigned) return ReadSigned(value, type.size);
    return ReadUnsigned(value, type.size);
}

// The name of an enum value / empty when it has none.
std::string_view EnumNameOf(const FieldType& type, std::int64_t value) {
    // When several names share a value, the first one listed wins.
    for (const EnumName& n : type.names)
        if (n.value == value) return n.name;
    return {};
}

// Brings the value to the signed type that EnumName entries are compared in. An unsigned 64-bit
// value above the signed maximum turns negative here, so this result serves to look up the name;
// the number itself is written by IntegerJson from the raw bytes.
std::int64_t EnumValue(const void* value, const FieldType& type) {
    return type.isSigned ? ReadSigned(value, type.size)
                         : static_cast<std::int64_t>(ReadUnsigned(value, type.size));
}

// References may point at an object or at one of its components, but ids belong to objects, so
// both cases lead to the game object. Null, or an Object of neither kind, gives null.
GameObject* OwnerOf(Object* object) {
    if (!object) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(object)) return g;
    if (auto* c = dynamic_cast<Component*>(object)) return &c->GetGameObject();
    return nullptr;
}

// Writes one ContentSet in two passes: the first lists the objects and gives ids to those that are
// referred to, the second builds the JSON. The lists only grow, so an instance serves for one
// Write call. It holds references to the world and the set, which must outlive it.
class Writer {
public:
    Writer(World& world, const ContentSet& set)
        : world_(world), registry_(world.Get<TypeRegistry>()), set_(set) {}

    // Ids must be complete before anything is written, because a reference may name an object that
    // comes later in the file. Templates are collected before objects, as they are written, so
    // that all_ is in file order.
    Json Write() {
        for (const GameObject* root : set_.templates) Collect(*root);
        for (const GameObject* root : set_.objects) Collect(*root);
        FindReferenced();
        AssignIds();

        Json doc = Json::object();
        if (!set_.assets.empty()) {
            // ordered_json keeps its members in a vector, so adding the next key may move this
            // array. The reference is therefore not used beyond its block.
            Json& list = doc["assets"] = Json::array();
            for (const Asset* asset : set_.assets) list.push_back(WriteAsset(*asset));
        }
        if (!set_.templates.empty()) {
            Json& list = doc["templates"] = Json::array();
            for (const GameObject* root : set_.templates) list.push_back(WriteObject(*root));
        }
        if (!set_.objects.empty()) {
            Json& list = doc["objects"] = Json::array();
            for (const GameObject* root : set_.objects) list.push_back(WriteObject(*root));
        }
        return doc;
    }

private:
    // Handed each reference field and event binding of what is being saved, it marks the game
    // objects that need an id.
    class ReferenceFinder final : public ReferenceVisitor {
    public:
        explicit ReferenceFinder(Writer& w) : w_(w) {}
        void Reference(void* ref, const FieldType& type) override {
            Note(w_.world_.Resolve(type.handle(ref)));
        }
        void Binding(EventBinding& binding) override {
            Note(w_.world_.Resolve(binding.target.Handle()));
        }

    private:
        void Note(Object* object) {
            GameObject* owner = OwnerOf(object);
            // An object outside this save gets no id, as no entry in the file could carry it;
            // WriteReference then tries the template form or writes null.
            if (owner && w_.saved_.contains(owner)) w_.referenced_.insert(owner);
        }
        Writer& w_;
    };

    // Depth first, parent before children: the same order in which WriteObject nests them, which
    // the numbering in AssignIds relies on.
    void Collect(const GameObject& object) {
        all_.push_back(&object);
        saved_.insert(&object);
        for (const auto& child : object.Children()) Collect(*child);
    }

    template <class T>
    void FindIn(T& reflectable, ReferenceFinder& finder) {
        FieldList fields;
        fields.Collect(reflectable);
        for (const FieldEntry& e : fields.Entries()) VisitReferences(e.value, *e.type, finder);
    }

    void FindReferenced() {
        ReferenceFinder finder(*this);
        // Collecting fields needs a non-const object, though this pass only reads through the
        // pointers it gets.
        for (const Asset* asset : set_.assets) FindIn(const_cast<Asset&>(*asset), finder);
        for (const GameObject* object : all_) {
            // The transform is visited apart from Components(), just as WriteObject writes it
            // apart.
            FindIn(const_cast<Transform&>(object->GetTransform()), finder);
            for (const auto& c : object->Components()) FindIn(*c, finder);
        }
    }

    // The object's name when no other written object has it, else name#n (n counting those
    // of that name in file order, from 1).
    void AssignIds() {
        std::unordered_map<std::string, int> nameCount;
        for (const GameObject* object : all_) ++nameCount[object->Name()];
        std::unordered_map<std::string, int> seen;
        std::set<std::string> used;
        for (const GameObject* object : all_) {
            // Counted before unreferenced objects are skipped, so the number is the position among
            // all objects of that name. With three objects named "Coin" of which only the second
            // is referred to, its id is "Coin#2" and the others get none.
            const int nth = ++seen[object->Name()];
            if (!referenced_.contains(object)) continue;
            // An object may itself be named "Coin#2" and clash with the second "Coin". The later
            // of the two in file order gets apostrophes until its id is free, here "Coin#2'".
            std::string id = nameCount[object->Name()] == 1
                                 ? object->Name()
                                 : object->Name() + "#" + std::to_string(nth);
            while (used.contains(id)) id += "'";
            // Copies the id, so it has to come before the move into ids_.
            used.insert(id);
            ids_.emplace(object, std::move(id));
        }
    }

    // The name in this world's registry comes first, as types may be registered on one world
    // alone; an unregistered type falls back on what it calls itself.
    std::string ComponentName(const Component& c) const {
        std::string_view name = registry_.NameOf(typeid(c));
        return name.empty() ? std::string(c.TypeName()) : std::string(name);
    }

    Json WriteAsset(const Asset& asset) {
        Json j = Json::object();
        // typeid of a reference gives the dynamic type, so a derived asset is saved under its own
        // name and not that of Asset.
        std::string_view type = registry_.NameOf(typeid(asset));
        j["type"] = type.empty() ? std::string(asset.TypeName()) : std::string(type);
        j["name"] = asset.Name();
        Json fields = WriteFields(const_cast<Asset&>(asset));
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    // Leaves out what has its usual value: the tag "Untagged", an active object, an empty list of
    // children. The components array is always there, since it holds at least the transform.
    Json WriteObject(const GameObject& object) {
        Json j = Json::object();
        j["name"] = object.Name();
        // Present only for objects that something in this save refers to.
        if (auto it = ids_.find(&object); it != ids_.end()) j["id"] = it->second;
        if (object.Tag() != "Untagged") j["tag"] = object.Tag();
        if (!object.ActiveSelf()) j["active"] = false;
        // This reference is last used before "children" is added to j, which may move the array.
        Json& components = j["components"] = Json::array();
        components.push_back(WriteComponent(const_cast<Transform&>(object.GetTransform())));
        for (const auto& c : object.Components()) components.push_back(WriteComponent(*c));
        if (!object.Children().empty()) {
            Json& children = j["children"] = Json::array();
            for (const auto& child : object.Children()) children.push_back(WriteObject(*child));
        }
        return j;
    }

    Json WriteComponent(Component& c) {
        Json j = Json::object();
        j["type"] = ComponentName(c);
        if (!c.Enabled()) j["enabled"] = false;
        Json fields = WriteFields(c);
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    template <class T>
    Json WriteFields(T& reflectable) {
        FieldList fields;
        fields.Collect(reflectable);
        return WriteFieldList(fields);
    }

    // Fields keep the order in which they were collected. If two entries share a name, the later
    // value replaces the earlier one.
    Json WriteFieldList(const FieldList& fields) {
        Json j = Json::object();
        for (const FieldEntry& e : fields.Entries())
            j[std::string(e.name)] = WriteValue(e.value, *e.type);
        return j;
    }

    // JSON keys must be strings, so numbers become their decimal text, and so does an enum value
    // without a name.
    std::string KeyText(const MapKey& key, const FieldType& keyType) const {
        if (keyType.kind == FieldKind::String) return key.text;
        if (keyType.kind == FieldKind::Enum) {
            std::string_view name = EnumNameOf(keyType, key.number);
            if (!name.empty()) return std::string(name);
        }
        // The key's number is held as signed; the cast restores large unsigned keys, so that -1 is
        // written 18446744073709551615.
        if (!keyType.isSigned) return std::to_string(static_cast<std::uint64_t>(key.number));
        return std::to_string(key.number);
    }

    // Gives null when there is no target or the file has no way to name it. Otherwise the owner is
    // named by id or as a template, followed by the component if the reference points at one.
    Json WriteReference(Object* object) {
        GameObject* owner = OwnerOf(object);
        if (!owner) return nullptr;
        Json j = Json::object();
        // Tried first, so a template that is part of this save is referred to by its id rather
        // than by name.
        if (auto it = ids_.find(owner); it != ids_.end()) {
            j["ref"] = it->second;
        } else if (&owner->GetScene() == &world_.TemplateScene() && !owner->Parent()) {
            // Only roots of the template scene can be named this way; a reference to a child of an
            // unsaved template becomes null.
            j["template"] = owner->Name();
        } else {
            return nullptr;
        }
        if (object == owner) return j;
        // The cast holds because OwnerOf found an owner other than the object itself, which
        // happens only for a component.
        auto* component = static_cast<Component*>(object);
        // The transform is not looked for in Components() and needs no index.
        if (dynamic_cast<Transform*>(component)) {
            j["component"] = "Transform";
            return j;
        }
        j["component"] = ComponentName(*component);
        // Counts the earlier components of exactly the same dynamic type; derived types do not
        // count. The third of three equal components gets index 2, and the first is written
        // without an index.
        std::size_t index = 0;
        for (const auto& c : owner->Components()) {
            if (c.get() == component) break;
            const Component& other = *c;
            if (typeid(other) == typeid(*component)) ++index;
        }
        if (index > 0) j["index"] = index;
        return j;
    }

    // `value` must point at a live value of the kind and size that `type` describes, as nothing
    // here can check it. Records, sequences and maps recurse, so they may nest in one another.
    Json WriteValue(void* value, const FieldType& type) {
        switch (type.kind) {
            case FieldKind::Bool:
                return *static_cast<const bool*>(value);
            case FieldKind::Integer:
                return IntegerJson(value, type);
            case FieldKind::Float:
                // Only 4-byte floats need the short decimal; a double is written as it is.
                if (type.size == 4) return ShortestDecimal(*static_cast<const float*>(value));
                return *static_cast<const double*>(value);
            case FieldKind::String:
                return *static_cast<const std::string*>(value);
            case FieldKind::Enum: {
                const std::int64_t v = EnumValue(value, type);
                std::string_view name = EnumNameOf(type, v);
                if (!name.empty()) return std::string(name);
                // A value without a name, such as 3 when only 1 and 2 are named, is written as a
                // number and so is not lost.
                return IntegerJson(value, type);
            }
            case FieldKind::Vector2: {
                const auto& v = *static_cast<const Vector2*>(value);
                return Json::array({ShortestDecimal(v.x), ShortestDecimal(v.y)});
            }
            case FieldKind::Vector3: {
                const auto& v = *static_cast<const Vector3*>(value);
                return Json::array(
                    {ShortestDecimal(v.x), ShortestDecimal(v.y), ShortestDecimal(v.z)});
            }
            case FieldKind::Vector4: {
                const auto& v = *static_cast<const Vector4*>(value);
                return Json::array({ShortestDecimal(v.x), ShortestDecimal(v.y),
                                    ShortestDecimal(v.z), ShortestDecimal(v.w)});
            }
            case FieldKind::Quaternion: {
                const auto& q = *static_cast<const Quaternion*>(value);
                return Json::array({ShortestDecimal(q.x), ShortestDecimal(q.y),
                                    ShortestDecimal(q.z), ShortestDecimal(q.w)});
            }
            case FieldKind::Color: {
                const auto& c = *static_cast<const Color*>(value);
                return Json::array({ShortestDecimal(c.r), ShortestDecimal(c.g),
                                    ShortestDecimal(c.b), ShortestDecimal(c.a)});
            }
            case FieldKind::Record: {
                // A record becomes a nested object, built the same way as the fields of a
                // component.
                FieldList fields;
                fields.CollectRecord(value, type);
                return WriteFieldList(fields);
            }
            case FieldKind::Sequence: {
                Json j = Json::array();
                const std::size_t n = type.count(value);
                for (std::size_t i = 0; i < n; ++i)
                    j.push_back(WriteValue(type.at(value, i), *type.element));
                return j;
            }
            case FieldKind::Map: {
                // The callback captures nothing and gets what it needs through this struct. The
                // pointers in it are good only while forEach runs.
                struct Context {
                    Writer* writer;
                    const FieldType* type;
                    Json* out;
                };
                Json j = Json::object();
                Context context{this, &type, &j};
                type.forEach(value, &context, [](void* c, const MapKey& key, void* entry) {
                    auto* ctx = static_cast<Context*>(c);
                    (*ctx->out)[ctx->writer->KeyText(key, *ctx->type->key)] =
                        ctx->writer->WriteValue(entry, *ctx->type->element);
                });
                return j;
            }
            case FieldKind::ObjectRef:
                return WriteReference(world_.Resolve(type.handle(value)));
            case FieldKind::AssetRef: {
                // Only the name is written; the asset's own fields appear in the file only if it
                // is in the set's assets. An unnamed asset cannot be referred to, so it becomes
                // null.
                std::shared_ptr<Asset> asset = type.getAsset(value);
                if (!asset || asset->Name().empty()) return nullptr;
                return asset->Name();
            }
            case FieldKind::Event: {
                Json j = Json::array();
                for (const EventBinding& b : type.event(value)->Bindings()) {
                    Json target = WriteReference(world_.Resolve(b.target.Handle()));
                    // A binding whose target cannot be named is dropped whole, whereas a plain
                    // reference field would keep its key with null. The remaining bindings keep
                    // their order.
                    if (target.is_null()) continue;
                    Json binding = Json::object();
                    binding["target"] = std::move(target);
                    binding["method"] = b.method;
                    j.push_back(std::move(binding));
                }
                return j;
            }
        }
        // Reached only by a kind that has no case above, since every case returns.
        return nullptr;
    }

    World& world_;
    const TypeRegistry& registry_;
    const ContentSet& set_;
    // Every object being saved, in file order; saved_ holds the same objects for quick lookup.
    std::vector<const GameObject*> all_;
    std::unordered_set<const GameObject*> saved_;
    std::unordered_set<const GameObject*> referenced_;
    // Holds only referenced objects, so a missing entry means that the object has no id in this
    // file.
    std::unordered_map<const GameObject*, std::string> ids_;
};

// Two-space indentation like dump(2), but an array of plain values stays on one line, so that
// vectors and colours read as [1.0, 2.0, 3.0].
void Print(const Json& j, int indent, std::string& out) {
    const auto pad = [&out](int n) { out.append(static_cast<std::size_t>(n), ' '); };
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        std::size_t i = 0;
        for (const auto& [key, value] : j.items()) {
            pad(indent + 2);
            // Going through Json puts the key in quotes and escapes it.
            out += Json(key).dump() + ": ";
            Print(value, indent + 2, out);
            // i is raised before the comparison, so each member but the last is followed by a
            // comma.
            out += ++i < j.size() ? ",\n" : "\n";
        }
        pad(indent);
        out += "}";
        return;
    }
    if (j.is_array()) {
        // One nested array or object is enough to spread the array over several lines. A list of
        // vectors thus gets one line per vector, and an empty array counts as plain and prints as
        // [].
        bool plain = true;
        for (const Json& e : j) plain = plain && !e.is_structured();
        if (plain) {
            out += "[";
            for (std::size_t i = 0; i < j.size(); ++i) out += (i > 0 ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            pad(indent + 2);
            Print(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        pad(indent);
        out += "]";
        return;
    }
    // Text must be valid UTF-8 here: dump throws on anything else.
    out += j.dump();
}

}  // namespace

std::string SaveContent(World& world, const ContentSet& content) {
    std::string out;
    Print(Writer(world, content).Write(), 0, out);
    return out + "\n";
}

// The root may be any object, not just the root of a scene. References that leave the tree become
// null unless they point at a template root.
std::string SaveObjectTree(const GameObject& root) {
    ContentSet set;
    set.objects.push_back(&root);
    return SaveContent(root.GetWorld(), set);
}

std::string SaveScene(const Scene& scene) {
    ContentSet set;
    // The set borrows the pointers; the scene goes on owning the objects.
    for (const auto& root : scene.Roots()) set.objects.push_back(root.get());
    return SaveContent(scene.GetWorld(), set);
}

std::string DumpObject(const GameObject& object) {
    return SaveObjectTree(object);
}

// The world is passed in because an asset does not know its own. With no objects in the set no ids
// exist, so object references are written as template names or null.
std::string DumpAsset(World& world, const Asset& asset) {
    ContentSet set;
    set.assets.push_back(&asset);
    return SaveContent(world, set);
}

}  // namespace duorun
