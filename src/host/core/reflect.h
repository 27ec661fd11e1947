// Reflection: a type declares its fields once, under the names content uses, and that one
// declaration serves loading and saving content files, copying templates (Instantiate) and
// debug dumps.
//
//   void PlayerRunner::Reflect(Fields& f) {
//       Behaviour::Reflect(f);      // a base with fields of its own comes first
//       f("speed", speed);          // numbers, bools, strings, enums, vectors, quaternions,
//       colours f("levels", levels);        // std::vector / std::array / std::map of supported
//       types f("range", range);          // a plain record: a struct with its own Reflect
//       f("settings", settings);    // AssetRef<T>: an asset, named in content
//       f("target", target);        // Ref<T>: an object or a component
//       f("onFilled", onFilled);    // ContentEvent<...>: methods bound by content
//   }
//
// A plain record is a default-constructible, copy-assignable struct with a member
// `void Reflect(Fields&)`. An enum is read and written by name when it declares its names (see
// EnumEntry below), and always by value. Field names are kept by reference: pass literals.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/core/asset.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace duorun {

class ContentEventBase;
class Fields;
class GameObject;
struct EventBinding;

// One declared name of an enum value. An enum declares its names with a function found by
// argument-dependent lookup (in the enum's namespace, or a friend of the class it is nested in):
//
//   constexpr auto EnumNames(ColorPartType) {
//       return std::to_array<EnumEntry<ColorPartType>>(
//           {{"Green", ColorPartType::Green}, {"Yellow", ColorPartType::Yellow}});
//   }
template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
};

template <class E>
concept EnumWithNames = std::is_enum_v<E> && requires(E e) {
    EnumNames(e);
};

// An enum name with its value widened, as reflection keeps it.
struct EnumName {
    std::string_view name;
    std::int64_t value;
};

enum class FieldKind : std::uint8_t {
    Bool,
    Integer,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Record,
    Sequence,
    Map,
    ObjectRef,
    AssetRef,
    Event,
};

// A key of a std::map field: `text` for string keys, `number` for integer and enum keys.
struct MapKey {
    std::int64_t number = 0;
    std::string text;
};

// What a Ref field points at: any object (Ref<Object>), a scene object, or a component.
enum class RefTarget : std::uint8_t { AnyObject, GameObject, Component };

// How reflection handles one C++ type. There is one, static, per type: FieldTypeOf<T>().
// Members that do not apply to the kind stay null or zero.
struct FieldType {
    FieldKind kind = FieldKind::Bool;
    // the C++ type itself
    const std::type_info* type = nullptr;
    // Integer and Enum: bytes of the integer (1, 2, 4 or 8); Float: 4 or 8
    std::uint8_t size = 0;
    bool isSigned = false;
    // Enum: the names it declares / empty for an enum read and written by value only
    std::span<const EnumName> names;
    // Whether a value may hold object references or event bindings, which copying remaps.
    bool (*holdsReferences)() = nullptr;
    // Copies a whole value.
    void (*assign)(void* to, const void* from) = nullptr;

    // Record: declares the record's fields.
    void (*reflect)(void* record, Fields& fields) = nullptr;

    // Sequence (its elements) and Map (its values)
    const FieldType* element = nullptr;
    std::size_t (*count)(const void* container) = nullptr;
    // Sequence: resizes a std::vector / null for a std::array, whose count is `fixedCount`
    void (*resize)(void* sequence, std::size_t count) = nullptr;
    std::size_t fixedCount = 0;
    void* (*at)(void* sequence, std::size_t index) = nullptr;

    // Map: the key type (String, Integer or Enum)
    const FieldType* key = nullptr;
    void (*clear)(void* map) = nullptr;
    // The value under `key`, default-made when the key is new.
    void* (*insert)(void* map, const MapKey& key) = nullptr;
    // Calls `visit` for every entry, in key order.
    void (*forEach)(void* map, void* context,
                    void (*visit)(void* context, const MapKey& key, void* value)) = nullptr;

    // ObjectRef and AssetRef: the referenced type
    const std::type_info* target = nullptr;
    RefTarget refTarget = RefTarget::AnyObject;
    ObjectHandle (*handle)(const void* ref) = nullptr;
    // Whether the reference could point at `object` (a non-null object of the referenced type).
    bool (*accepts)(Object* object) = nullptr;
    // Points the reference at `object` (null clears it); false, and no change, when the object
    // is not of the referenced type.
    bool (*setReference)(void* ref, Object* object) = nullptr;

    std::shared_ptr<Asset> (*getAsset)(const void* ref) = nullptr;
    // Sets the asset (null clears it); false, and no change, when it is not of the type.
    bool (*setAsset)(void* ref, const std::shared_ptr<Asset>& asset) = nullptr;

    // Event: typeid(void(std::decay_t<Args>...)) of the event's arguments
    const std::type_info* signature = nullptr;
    ContentEventBase* (*event)(void* value) = nullptr;
};

template <class T>
struct FieldTraits {
    static_assert(sizeof(T) == 0,
                  "this field type is not supported by reflection; see host/reflect.h");
};

template <class T>
const FieldType& FieldTypeOf() {
    return FieldTraits<std::remove_cv_t<T>>::Get();
}

// The visitor that Reflect declares its fields to.
class Fields {
public:
    template <class T>
    void operator()(std::string_view name, T& value) {
        static_assert(!std::is_const_v<T>, "a reflected field must be writable");
        Field(name, &value, FieldTypeOf<T>());
    }

protected:
    virtual ~Fields() = default;
    virtual void Field(std::string_view name, void* value, const FieldType& type) = 0;
};

// A declared field: its name, where it lives and its type.
struct FieldEntry {
    std::string_view name;
    void* value;
    const FieldType* type;
};

// Collects the fields a Reflect declares, in declaration order. Its list's room is taken from
// the lists that ended before on the thread and given back when it ends, so that collecting
// fields (a copy visits the references of each record with a list of its own) allocates
// nothing once the lists have been as long.
class FieldList final : public Fields {
public:
    FieldList();
    ~FieldList() override;
    FieldList(const FieldList&) = delete;
    FieldList& operator=(const FieldList&) = delete;

    template <class T>
    void Collect(T& reflectable) {
        entries_.clear();
        reflectable.Reflect(*this);
    }
    void CollectRecord(void* record, const FieldType& type) {
        entries_.clear();
        type.reflect(record, *this);
    }
    const std::vector<FieldEntry>& Entries() const { return entries_; }
    // The first field of that name / null.
    const FieldEntry* Find(std::string_view name) const;

protected:
    void Field(std::string_view name, void* value, const FieldType& type) override {
        entries_.push_back({name, value, &type});
    }

private:
    std::vector<FieldEntry> entries_;
};

// Receives every object reference and event binding inside a value.
class ReferenceVisitor {
public:
    virtual void Reference(void* ref, const FieldType& type) = 0;
    virtual void Binding(EventBinding& binding) = 0;

protected:
    virtual ~ReferenceVisitor() = default;
};

// Visits the references held in a value of `type`, at any depth of records, sequences and maps.
void VisitReferences(void* value, const FieldType& type, ReferenceVisitor& visitor);

// ---- the supported types ----------------------------------------------------------------------

namespace reflect_detail {

template <class T>
void Assign(void* to, const void* from) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}
inline bool Never() {
    return false;
}
inline bool Always() {
    return true;
}

template <class T>
FieldType Basic(FieldKind kind) {
    FieldType t;
    t.kind = kind;
    t.type = &typeid(T);
    t.holdsReferences = &Never;
    t.assign = &Assign<T>;
    return t;
}

// Whether any field of a record (made with its defaults) may hold references.
bool RecordHoldsReferences(void* record, void (*reflect)(void*, Fields&));

template <class T>
void ReflectRecord(void* record, Fields& fields) {
    static_cast<T*>(record)->Reflect(fields);
}

template <class T>
bool RecordOfTypeHoldsReferences() {
    static const bool holds = [] {
        T probe{};
        return RecordHoldsReferences(&probe, &ReflectRecord<T>);
    }();
    return holds;
}

template <class E>
std::span<const EnumName> NamesOf() {
    if constexpr (EnumWithNames<E>) {
        static const std::vector<EnumName> names = [] {
            std::vector<EnumName> out;
            for (const auto& entry : EnumNames(E{}))
                out.push_back({entry.name, static_cast<std::int64_t>(entry.value)});
            return out;
        }();
        return names;
    } else {
        return {};
    }
}

template <class K>
K KeyFrom(const MapKey& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key.text;
    } else {
        return static_cast<K>(key.number);
    }
}

template <class K>
MapKey KeyOf(const K& key) {
    MapKey out;
    if constexpr (std::is_same_v<K, std::string>) {
        out.text = key;
    } else {
        out.number = static_cast<std::int64_t>(key);
    }
    return out;
}

template <class T>
concept Record = std::is_class_v<T> && std::is_default_constructible_v<T> &&
                 std::is_copy_assignable_v<T> && !std::is_base_of_v<Object, T> &&
                 !std::is_base_of_v<Asset, T> && requires(T & t, Fields& f) {
    t.Reflect(f);
};

template <class K>
concept MapKeyType = std::is_same_v<K, std::string> || std::is_enum_v<K> ||
    (std::is_integral_v<K> && !std::is_same_v<K, bool>);

}  // namespace reflect_detail

template <>
struct FieldTraits<bool> {
    static const FieldType& Get() {
        static const FieldType t = reflect_detail::Basic<bool>(FieldKind::Bool);
        return t;
    }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<T>(FieldKind::Integer);
            t.size = sizeof(T);
            t.isSigned = std::is_signed_v<T>;
            return t;
        }();
        return t;
    }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldTraits<T> {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "only float and double are supported");
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<T>(FieldKind::Float);
            t.size = sizeof(T);
            t.isSigned = true;
            return t;
        }();
        return t;
    }
};

template <class T>
requires std::is_enum_v<T>
struct FieldTraits<T> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            using U = std::underlying_type_t<T>;
            FieldType t = reflect_detail::Basic<T>(FieldKind::Enum);
            t.size = sizeof(U);
            t.isSigned = std::is_signed_v<U>;
            t.names = reflect_detail::NamesOf<T>();
            return t;
        }();
        return t;
    }
};

#define DUORUN_REFLECT_VALUE(CppType, Kind)                                             \
    template <>                                                                         \
    struct FieldTraits<CppType> {                                                       \
        static const FieldType& Get() {                                                 \
            static const FieldType t = reflect_detail::Basic<CppType>(FieldKind::Kind); \
            return t;                                                                   \
        }                                                                               \
    };
DUORUN_REFLECT_VALUE(std::string, String)
DUORUN_REFLECT_VALUE(Vector2, Vector2)
DUORUN_REFLECT_VALUE(Vector3, Vector3)
DUORUN_REFLECT_VALUE(Vector4, Vector4)
DUORUN_REFLECT_VALUE(Quaternion, Quaternion)
DUORUN_REFLECT_VALUE(Color, Color)
#undef DUORUN_REFLECT_VALUE

template <reflect_detail::Record T>
struct FieldTraits<T> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<T>(FieldKind::Record);
            t.reflect = &reflect_detail::ReflectRecord<T>;
            t.holdsReferences = &reflect_detail::RecordOfTypeHoldsReferences<T>;
            return t;
        }();
        return t;
    }
};

template <class T, class A>
struct FieldTraits<std::vector<T, A>> {
    static_assert(!std::is_same_v<T, bool>,
                  "std::vector<bool> cannot be reflected; use std::vector<std::uint8_t>");
    using V = std::vector<T, A>;
    static bool Holds() { return FieldTypeOf<T>().holdsReferences(); }
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<V>(FieldKind::Sequence);
            t.element = &FieldTypeOf<T>();
            t.holdsReferences = &Holds;
            t.count = [](const void* v) { return static_cast<const V*>(v)->size(); };
            t.resize = [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); };
            t.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
            return t;
        }();
        return t;
    }
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    using V = std::array<T, N>;
    static bool Holds() { return FieldTypeOf<T>().holdsReferences(); }
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<V>(FieldKind::Sequence);
            t.element = &FieldTypeOf<T>();
            t.holdsReferences = &Holds;
            t.fixedCount = N;
            t.count = [](const void*) { return N; };
            t.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
            return t;
        }();
        return t;
    }
};

template <reflect_detail::MapKeyType K, class T, class C, class A>
struct FieldTraits<std::map<K, T, C, A>> {
    using M = std::map<K, T, C, A>;
    static bool Holds() { return FieldTypeOf<T>().holdsReferences(); }
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<M>(FieldKind::Map);
            t.element = &FieldTypeOf<T>();
            t.key = &FieldTypeOf<K>();
            t.holdsReferences = &Holds;
            t.count = [](const void* m) { return static_cast<const M*>(m)->size(); };
            t.clear = [](void* m) { static_cast<M*>(m)->clear(); };
            t.insert = [](void* m, const MapKey& key) -> void* {
                return &(*static_cast<M*>(m))[reflect_detail::KeyFrom<K>(key)];
            };
            t.forEach = [](void* m, void* context, void (*visit)(void*, const MapKey&, void*)) {
                for (auto& [key, value] : *static_cast<M*>(m))
                    visit(context, reflect_detail::KeyOf<K>(key), &value);
            };
            return t;
        }();
        return t;
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<Ref<T>>(FieldKind::ObjectRef);
            t.holdsReferences = &reflect_detail::Always;
            t.target = &typeid(T);
            t.refTarget = std::is_same_v<T, Object>       ? RefTarget::AnyObject
                          : std::is_same_v<T, GameObject> ? RefTarget::GameObject
                                                          : RefTarget::Component;
            t.handle = [](const void* r) { return static_cast<const Ref<T>*>(r)->Handle(); };
            t.accepts = [](Object* object) { return dynamic_cast<T*>(object) != nullptr; };
            t.setReference = [](void* r, Object* object) {
                T* typed = nullptr;
                if (object) {
                    typed = dynamic_cast<T*>(object);
                    if (!typed) return false;
                }
                *static_cast<Ref<T>*>(r) = Ref<T>(typed);
                return true;
            };
            return t;
        }();
        return t;
    }
};

template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldTraits<std::shared_ptr<T>> {
    using P = std::shared_ptr<T>;
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType t = reflect_detail::Basic<P>(FieldKind::AssetRef);
            t.target = &typeid(T);
            t.getAsset = [](const void* p) -> std::shared_ptr<Asset> {
                return *static_cast<const P*>(p);
            };
            t.setAsset = [](void* p, const std::shared_ptr<Asset>& asset) {
                P typed;
                if (asset) {
                    typed = std::dynamic_pointer_cast<T>(asset);
                    if (!typed) return false;
                }
                *static_cast<P*>(p) = std::move(typed);
                return true;
            };
            return t;
        }();
        return t;
    }
};

}  // namespace duorun
