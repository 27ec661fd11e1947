// Small component, record and asset types that exercise every kind of reflected field.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/asset.h"
#include "host/core/behaviour.h"
#include "host/core/content_event.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun::testing {

// The values jump from 1 to 7, so an entry's place in the name table is not its value: Blue stands
// third in the table but is 7 as a number.
enum class Hue : std::int32_t { Green = 0, Yellow = 1, Blue = 7 };
// The unnamed parameter carries no data; its type alone selects this overload, so another enum can
// have an EnumNames of its own. An enumerator added to Hue has no name until it gets an entry
// here.
constexpr auto EnumNames(Hue) {
    return std::to_array<EnumEntry<Hue>>(
        {{"Green", Hue::Green}, {"Yellow", Hue::Yellow}, {"Blue", Hue::Blue}});
}

// An enum that declares no names: read and written by value.
enum class Layer : std::uint8_t { Ground = 0, Air = 3 };

// Hooks and bound calls, in the order they happened, kept per world.
struct Journal {
    std::vector<std::string> lines;
};
// Writes to the journal of whichever world is current at the moment of the call, so a world must
// be current whenever a hook or bound call notes something.
inline void Note(std::string line) {
    World::Current()->Get<Journal>().lines.push_back(std::move(line));
}

class TestSettings : public Asset {
public:
    float speed = 1.0f;
    std::string label = "plain";
    AssetRef<TestSettings> fallback;

    // Each string is the name a field goes by outside the class, so a member can be renamed as
    // long as its string stays the same.
    void Reflect(Fields& f) override {
        f("speed", speed);
        f("label", label);
        f("fallback", fallback);
    }
    std::string_view TypeName() const override { return "TestSettings"; }
};

// Keeps the inherited TypeName, unlike TestSettings; its name as text is given only where
// RegisterTestTypes registers it.
class OtherSettings : public Asset {
public:
    int level = 0;
    void Reflect(Fields& f) override { f("level", level); }
};

// Notes its hooks as "OnCreate <object>" and so on.
class HookProbe : public Behaviour {
public:
    int value = 0;
    void Reflect(Fields& f) override { f("value", value); }
    std::string_view TypeName() const override { return "HookProbe"; }

protected:
    void OnCreate() override { Note("OnCreate " + Name()); }
    void OnEnable() override { Note("OnEnable " + Name()); }
    void OnDisable() override { Note("OnDisable " + Name()); }
    void OnDestroy() override { Note("OnDestroy " + Name()); }
};

// A plain record without a base class, so its Reflect is not virtual. Listed in a Linker, it
// places a reference inside a struct inside a vector.
struct Waypoint {
    std::string label;
    Vector3 point{0, 0, 0};
    Ref<Transform> marker;

    void Reflect(Fields& f) {
        f("label", label);
        f("point", point);
        f("marker", marker);
    }
};

// Holds references of every shape: to its own children, to outside objects, in records, and
// events bound to methods.
class Linker : public Behaviour {
public:
    Ref<Transform> child;
    Ref<HookProbe> outside;
    Ref<GameObject> self;
    std::vector<Waypoint> waypoints;
    ContentEvent<> onFire;
    ContentEvent<int> onCount;
    // what the seen field saw in OnCreate: the copy's fields are in place before hooks run
    int countSeenOnCreate = -1;
    int count = 0;

    void Respond() { Note("Respond " + Name()); }
    // Notes the argument and not the total: with count at 2, Count(3) leaves count at 5 and notes
    // a line that ends in 3.
    void Count(int n) {
        count += n;
        Note("Count " + Name() + " " + std::to_string(n));
    }
    // countSeenOnCreate is not listed, so it holds only what this instance's own OnCreate stored
    // and is never filled in through reflection.
    void Reflect(Fields& f) override {
        f("child", child);
        f("outside", outside);
        f("self", self);
        f("waypoints", waypoints);
        f("onFire", onFire);
        f("onCount", onCount);
        f("count", count);
    }

protected:
    // With count filled in as 5 this stores 5. A hook that ran before the fields were in place
    // would store the default 0, and -1 means the hook has not run.
    void OnCreate() override { countSeenOnCreate = count; }
};

struct Range {
    float min = 0.0f;
    float max = 1.0f;
    void Reflect(Fields& f) {
        f("min", min);
        f("max", max);
    }
};

class AllFields : public Behaviour {
public:
    bool flag = false;
    std::int8_t tiny = 0;
    std::uint16_t shortCount = 0;
    std::int32_t number = 0;
    std::int64_t big = 0;
    // Unsigned 64 bits reach beyond the range of big and beyond 2^53, above which a double cannot
    // hold every integer, so large values test the path without conversion.
    std::uint64_t huge = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    Hue hue = Hue::Green;
    Layer layer = Layer::Ground;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Vector4 v4{0, 0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Color color;
    Range range;
    std::vector<std::int32_t> list;
    // The braces set all three floats to zero; a default-initialized array would hold
    // indeterminate values.
    std::array<float, 3> triple{};
    std::map<std::string, std::int32_t> byName;
    std::map<std::int32_t, std::string> byNumber;
    // An enum key sorts by its number, so iteration runs Green, Yellow, Blue.
    std::map<Hue, float> byHue;
    std::vector<Range> ranges;
    Ref<GameObject> object;
    Ref<Linker> linker;
    Ref<Transform> transform;
    AssetRef<TestSettings> settings;
    ContentEvent<int> onValue;

    void Reflect(Fields& f) override {
        f("flag", flag);
        f("tiny", tiny);
        f("shortCount", shortCount);
        f("number", number);
        f("big", big);
        f("huge", huge);
        f("ratio", ratio);
        f("precise", precise);
        f("text", text);
        f("hue", hue);
        f("layer", layer);
        f("v2", v2);
        f("v3", v3);
        f("v4", v4);
        f("rotation", rotation);
        f("color", color);
        f("range", range);
        f("list", list);
        f("triple", triple);
        f("byName", byName);
        f("byNumber", byNumber);
        f("byHue", byHue);
        f("ranges", ranges);
        f("object", object);
        f("linker", linker);
        f("transform", transform);
        f("settings", settings);
        f("onValue", onValue);
    }
};

// A type that is deliberately left out of the registry.
class Unregistered : public Behaviour {};

// Fills the registry that belongs to the given world, so a test that creates another World has to
// call this for that one too.
inline void RegisterTestTypes(World& world) {
    TypeRegistry& types = world.Get<TypeRegistry>();
    types.RegisterComponent<HookProbe>("HookProbe");
    // Only Linker binds methods: Respond takes nothing, to suit onFire, and Count takes an int, to
    // suit onCount. The strings are the names the methods are looked up by.
    types.RegisterComponent<Linker>("Linker")
        .Method<&Linker::Respond>("Respond")
        .Method<&Linker::Count>("Count");
    types.RegisterComponent<AllFields>("AllFields");
    types.RegisterAsset<TestSettings>("TestSettings");
    types.RegisterAsset<OtherSettings>("OtherSettings");
}

}  // namespace duorun::testing
