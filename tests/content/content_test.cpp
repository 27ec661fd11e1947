/*
 * Runs the content loader and saver against real worlds: JSON text goes in, and the objects,
 * assets and templates that come out are compared with what the text says. The fixture registers
 * component and asset types first, because content names them by string and an unregistered name
 * is a fault. Hooks and bound methods write lines to the world's journal, from which tests learn
 * what was called and when. Faulty files are judged by a text snapshot of the world taken before
 * the load and again after it. Saving is judged by the round trip: the saved text, loaded into a
 * second world and saved again, must come out the same.
 */
#include "host/content/content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/test_types.h"
#include "host/content/asset_store.h"
#include "host/content/loader.h"
#include "host/core/scene.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"

namespace duorun::testing {
namespace {

using ::testing::ElementsAre;

// Notes in its creation hook whether the object named `lookFor` can be found already.
class Finder : public Behaviour {
public:
    // Filled from content through Reflect before the creation hook runs; OnCreate reads it, so a
    // later fill would make it look for the default name.
    std::string lookFor;
    void Reflect(Fields& f) override { f("lookFor", lookFor); }

protected:
    // Writes a line such as "A finds B". The lookup happens during creation itself, so the line
    // records whether the other object was in the world at that moment, not whether it got there
    // later.
    void OnCreate() override {
        Note(Name() + (GetWorld().FindObjectByName(lookFor) ? " finds " : " misses ") + lookFor);
    }
};

// googletest builds a new fixture for each test, so the journal, the assets and the registered
// types of one test's world do not carry over to the next.
class ContentTest : public ::testing::Test {
protected:
    // Registration has to come before the first Load. RegisterTestTypes brings the types shared
    // with the extra worlds some tests make, such as AllFields, Linker and HookProbe; the ones
    // added here are known to the fixture's world only.
    ContentTest() {
        RegisterTestTypes(world);
        TypeRegistry& types = world.Get<TypeRegistry>();
        types.RegisterComponent<Finder>("Finder");
        types.RegisterComponent<LevelManager>("LevelManager");
        types.RegisterComponent<GameSettingsProvider>("GameSettingsProvider");
        types.RegisterAsset<GameSettings>("GameSettings");
        types.RegisterAsset<GameSettingsExample>("GameSettingsExample");
    }

    // The last argument is the name that error messages start with, so a test that compares whole
    // messages calls LoadContentText itself with the name it expects.
    LoadResult Load(std::string_view text) { return LoadContentText(world, text, "test.json"); }
    AssetStore& Store() { return world.Get<AssetStore>(); }

    World world;
};

// One file uses all three sections, and the object's provider names the asset "Tuning" from the
// section above it. This covers the plain path through the loader: settings filled by field name,
// a template kept apart, and live objects wired to the asset.
TEST_F(ContentTest, LoadsAssetsTemplatesAndObjects) {
    const LoadResult result = Load(R"({
      "assets": [
        {"type": "GameSettings", "name": "Tuning", "fields": {"SplineSpeed": 12, "NumJumps": 3,
                                                            "MoveXOffset": [-2, 2], "PickUpTag": "Coin"}}
      ],
      "templates": [
        {"name": "Piece", "components": [{"type": "HookProbe", "fields": {"value": 4}}]}
      ],
      "objects": [
        {"name": "Managers", "components": [
          {"type": "LevelManager", "fields": {"GoToNextLevelOnLevelWin": false}},
          {"type": "GameSettingsProvider", "fields": {"settings": "Tuning"}}
        ]}
      ]
    })");
    // The text after << is evaluated only when the assertion fails, so the error is dereferenced
    // only when there is one. As an ASSERT it also ends the test before the lines that use the
    // loaded content.
    ASSERT_TRUE(result.Ok()) << result.error->ToString();

    auto tuning = Store().Find<GameSettings>("Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->SplineSpeed, 12.0f);
    EXPECT_EQ(tuning->NumJumps, 3);
    EXPECT_EQ(tuning->MoveXOffset, Vector2(-2, 2));
    EXPECT_EQ(tuning->PickUpTag, "Coin");
    EXPECT_EQ(tuning->FinishTag, "Finish") << "fields left out keep their defaults";

    GameObject* piece = Store().FindTemplate("Piece");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetComponent<HookProbe>()->value, 4);
    EXPECT_TRUE(world.Get<Journal>().lines.empty()) << "templates never run hooks";

    // The provider's creation hook ran with its field in place.
    auto settings = GameSettingsProvider::GetSettings<GameSettings>();
    // Comparing the two handles, not the values, shows that the provider holds the very asset in
    // the store and not a copy of it.
    EXPECT_EQ(settings, tuning);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_FALSE(LevelManager::Instance()->GoToNextLevelOnLevelWin);
}

// Holder sets the fields and refers to "other", an object that comes later in the file, so
// references can be settled only once the file's objects are known. Plain repeats a few fields in
// their other accepted spellings.
TEST_F(ContentTest, ReadsEveryKindOfField) {
    const LoadResult result = Load(R"({
      "assets": [{"type": "TestSettings", "name": "Fast", "fields": {"speed": 3.5}}],
      "objects": [
        {"name": "Holder", "id": "holder", "components": [
          {"type": "AllFields", "fields": {
            "flag": true, "tiny": -128, "shortCount": 65535, "number": -7,
            "big": -9007199254740993, "huge": 18446744073709551615,
            "ratio": 0.25, "precise": 0.1, "text": "hi",
            "hue": "Blue", "layer": 3,
            "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
            "rotation": {"euler": [0, 90, 0]}, "color": [1, 0.5, 0],
            "range": {"max": 4},
            "list": [3, 1, 2], "triple": [1, 2, 3],
            "byName": {"a": 1, "b": 2}, "byNumber": {"-3": "minus three", "10": "ten"},
            "byHue": {"Yellow": 0.5, "7": 1.5},
            "ranges": [{"min": 1}, {"min": 2, "max": 3}],
            "object": {"ref": "other"},
            "linker": {"ref": "other"},
            "transform": {"ref": "other", "component": "Transform"},
            "settings": "Fast",
            "onValue": [{"target": {"ref": "other", "component": "Linker"}, "method": "Count"}]
          }}
        ]},
        {"name": "Other", "id": "other", "components": [{"type": "Linker"}]},
        {"name": "Plain", "components": [{"type": "AllFields", "fields": {
          "transform": {"ref": "other"}, "number": 1e2, "big": -3.0, "tiny": -1.0}}]}
      ]
    })");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    ASSERT_EQ(result.content.objects.size(), 3u);
    auto& f = *result.content.objects[0]->GetComponent<AllFields>();
    GameObject& other = *result.content.objects[1];

    EXPECT_TRUE(f.flag);
    // Both ends matter here: -128 is the lowest signed 8-bit value, and 65535 on the next line the
    // highest unsigned 16-bit one, so a range check that is off by one would refuse them.
    EXPECT_EQ(f.tiny, -128);
    EXPECT_EQ(f.shortCount, 65535);
    EXPECT_EQ(f.number, -7);
    // This is -(2^53 + 1), which a double cannot hold: a reader that went through double would
    // give -9007199254740992. The next value, 2^64 - 1, does not fit a signed 64-bit integer
    // either, so unsigned numbers need a path of their own.
    EXPECT_EQ(f.big, -9007199254740993LL);
    EXPECT_EQ(f.huge, 18446744073709551615ULL);
    EXPECT_EQ(f.ratio, 0.25f);
    EXPECT_EQ(f.precise, 0.1);
    EXPECT_EQ(f.text, "hi");
    EXPECT_EQ(f.hue, Hue::Blue);
    // The content gives the number 3 here, while hue above is given by name: an enum field takes
    // either form.
    EXPECT_EQ(f.layer, Layer::Air);
    EXPECT_EQ(f.v4, Vector4(1, 2, 3, 4));
    // Compared by the angle between the two rotations, with a small tolerance, since a quaternion
    // and its negative are the same rotation and the conversion from degrees rounds.
    EXPECT_NEAR(math::Angle(f.rotation, math::Euler(0, 90, 0)), 0.0f, 1e-3f);
    // The content lists three numbers, [1, 0.5, 0]; the alpha that is left out comes out as 1.
    EXPECT_EQ(f.color, Color(1, 0.5f, 0, 1));
    // The content gives only "max", so min keeps its default, as a left-out field of a component
    // does.
    EXPECT_EQ(f.range.min, 0.0f);
    EXPECT_EQ(f.range.max, 4.0f);
    EXPECT_THAT(f.list, ElementsAre(3, 1, 2));
    EXPECT_THAT(f.triple, ElementsAre(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(f.byName, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(f.byNumber, (std::map<std::int32_t, std::string>{{-3, "minus three"}, {10, "ten"}}));
    // Enum keys also come as names or numbers: "Yellow" is a name, and "7" is the number of
    // Hue::Blue, so 1.5 is stored under Blue.
    EXPECT_EQ(f.byHue, (std::map<Hue, float>{{Hue::Yellow, 0.5f}, {Hue::Blue, 1.5f}}));
    ASSERT_EQ(f.ranges.size(), 2u);
    EXPECT_EQ(f.ranges[1].max, 3.0f);
    EXPECT_EQ(f.object.Get(), &other);
    // The reference names just the object. The type of the field, Linker, decides which of its
    // components is meant.
    EXPECT_EQ(f.linker.Get(), other.GetComponent<Linker>());
    EXPECT_EQ(f.transform.Get(), &other.GetTransform());
    EXPECT_EQ(result.content.objects[2]->GetComponent<AllFields>()->transform.Get(),
              &other.GetTransform())
        << "an object's reference to a transform is its Transform";
    EXPECT_EQ(result.content.objects[2]->GetComponent<AllFields>()->number, 100)
        << "a whole number written with a point or an exponent";
    EXPECT_EQ(result.content.objects[2]->GetComponent<AllFields>()->big, -3);
    EXPECT_EQ(result.content.objects[2]->GetComponent<AllFields>()->tiny, -1);
    EXPECT_EQ(f.settings, Store().Find<TestSettings>("Fast"));

    // Raising the event with 4 and finding 4 in the other object's count shows that the argument
    // travels through the binding into the method named in the content.
    f.onValue.Raise(4);
    EXPECT_EQ(other.GetComponent<Linker>()->count, 4);
}

// The target gives an object and no component, so the loader has to search the object's components
// for one that has the method Respond. The same binding is listed twice on purpose.
TEST_F(ContentTest, EventsBoundInContentCallTheNamedMethod) {
    const LoadResult result = Load(R"({"objects": [
      {"name": "Button", "components": [{"type": "Linker", "fields": {
        "onFire": [{"target": {"ref": "ui"}, "method": "Respond"},
                   {"target": {"ref": "ui"}, "method": "Respond"}]}}]},
      {"name": "Controller", "id": "ui", "components": [{"type": "HookProbe"}, {"type": "Linker"}]}
    ]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    auto* button = result.content.objects[0]->GetComponent<Linker>();
    // Drops the lines written while the objects were created, so that what is left to compare
    // comes from raising the event.
    world.Get<Journal>().lines.clear();
    int runtime = 0;
    button->onFire.Add(&runtime, [&runtime] { ++runtime; });

    button->onFire.Raise();
    // Two equal bindings make two calls: the list is kept as written and duplicates are not
    // merged.
    EXPECT_THAT(world.Get<Journal>().lines,
                ElementsAre("Respond Controller", "Respond Controller"));
    EXPECT_EQ(runtime, 1) << "run-time listeners follow the bindings";

    // A binding to a component that is gone is skipped.
    world.Destroy(result.content.objects[1]);
    // The world takes a step after Destroy and before the event is raised again. The journal is
    // cleared after the step, so a line written while the object goes away is not mistaken for a
    // call to Respond.
    world.Step(0.016f);
    world.Get<Journal>().lines.clear();
    button->onFire.Raise();
    EXPECT_TRUE(world.Get<Journal>().lines.empty());
    // The count goes from 1 to 2: the two skipped bindings do not keep the run-time listener from
    // being called.
    EXPECT_EQ(runtime, 2);
}

// A comes first in the file and still finds B, which is possible only if the creation hooks wait
// until the file's objects have all been built. Hooks fired object by object would give "A misses
// B". The order of the lines also fixes that hooks run in file order.
TEST_F(ContentTest, ObjectsOfAFileSeeEachOtherInTheirCreationHooks) {
    const LoadResult result = Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Finder", "fields": {"lookFor": "B"}}]},
      {"name": "B", "components": [{"type": "Finder", "fields": {"lookFor": "A"}}]}
    ]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    EXPECT_THAT(world.Get<Journal>().lines, ElementsAre("A finds B", "B finds A"));
}

// The scene a file is read into while it loads is no scene of the build list: an object's
// creation hook asking for build number 0, which no scene has, is told there is none.
TEST_F(ContentTest, ALoadInProgressIsNoBuiltScene) {
    // A type local to this test; it must be registered before the load that names it, or the load
    // fails with an unknown component type.
    struct SceneAsker : public Behaviour {
    protected:
        void OnCreate() override {
            Note(GetWorld().FindSceneByBuildIndex(0) ? "scene 0 found" : "no scene 0");
        }
    };
    world.Get<TypeRegistry>().RegisterComponent<SceneAsker>("SceneAsker");
    const LoadResult result =
        Load(R"({"objects": [{"name": "A", "components": [{"type": "SceneAsker"}]}]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    EXPECT_THAT(world.Get<Journal>().lines, ElementsAre("no scene 0"));
}

// ---- faults --------------------------------------------------------------------------------

// What the world holds, as text: every change to it shows in here.
std::string Snapshot(World& world) {
    std::string out;
    // Scenes are written as saved content, so a changed field value shows as well as an added or
    // removed object.
    for (Scene* scene : world.LoadedScenes())
        out += "scene " + scene->Name() + "\n" + SaveScene(*scene);
    // The keep-alive and template scenes are written under headings of their own, so an object
    // that a failed load left in either of them shows up too.
    out += "keep-alive\n" + SaveScene(world.KeepAliveScene());
    out += "templates\n" + SaveScene(world.TemplateScene());
    for (const auto& asset : world.Get<AssetStore>().Assets()) out += DumpAsset(world, *asset);
    // The count catches an object that is still alive but sits in none of the scenes written
    // above.
    out += "objects " + std::to_string(world.LiveObjectCount()) + "\n";
    // The journal catches a hook that ran on an object of the faulty file even when the object
    // itself was removed again.
    for (const std::string& line : world.Get<Journal>().lines) out += line + "\n";
    return out;
}

// One faulty file: `what` labels the case in a failure report, `text` is the whole file as the
// loader gets it.
struct BadFile {
    const char* what;
    const char* text;
    // The whole expected message, compared for equality: the file name, then the path to the
    // object or asset, then the component and field, then the fault. A change to the loader's
    // wording has to be repeated here.
    const char* error;
};

// Each file has valid content before its fault, so a partial load would show.
const BadFile kBadFiles[] = {
    {"malformed JSON", R"({"objects": [{"name": "A",})", "bad.json: malformed JSON near byte 27"},
    {"not an object", R"([1, 2])", "bad.json: expected an object at the top level, got an array"},
    {"unknown top-level key", R"({"scenes": []})", "bad.json: unknown key \"scenes\""},
    {"unknown key on an object", R"({"objects": [{"name": "A"}, {"name": "B", "childs": []}]})",
     "bad.json: objects/B: unknown key \"childs\""},
    {"unknown component type",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
     "bad.json: objects/A/B: unknown component type \"Nope\""},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "HookProbe", "fields": {"valu": 1}}]}]})",
     "bad.json: objects/A: HookProbe.valu: unknown field"},
    {"wrong value type",
     R"({"objects": [{"name": "A", "components": [{"type": "HookProbe", "fields": {"value": "high"}}]}]})",
     "bad.json: objects/A: HookProbe.value: expected an integer, got a string"},
    {"fraction for an integer",
     R"({"objects": [{"name": "A", "components": [{"type": "HookProbe", "fields": {"value": 2.5}}]}]})",
     "bad.json: objects/A: HookProbe.value: expected an integer, got 2.5"},
    {"integer out of range",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"tiny": 300}}]}]})",
     "bad.json: objects/A: AllFields.tiny: 300 is out of range for a signed 8-bit integer"},
    {"unknown enum name",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"hue": "Red"}}]}]})",
     "bad.json: objects/A: AllFields.hue: unknown name \"Red\" (expected Green, Yellow or Blue)"},
    {"wrong type deep in a list",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields":
         {"ranges": [{"min": 0}, {"max": "x"}]}}]}]})",
     "bad.json: objects/A: AllFields.ranges[1].max: expected a number, got a string"},
    {"wrong length of a vector",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"v3": [1, 2]}}]}]})",
     "bad.json: objects/A: AllFields.v3: expected an array of 3 numbers, got an array of 2"},
    {"an enum given neither a name nor a number",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"hue": true}}]}]})",
     "bad.json: objects/A: AllFields.hue: expected a name or a number, got a boolean"},
    {"a number key with more after its digits",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"byNumber": {"12x": "a"}}}]}]})",
     "bad.json: objects/A: AllFields.byNumber[\"12x\"]: \"12x\" is not a valid key (expected an "
     "integer)"},
    {"too few elements for a fixed-size array",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"triple": [1, 2]}}]}]})",
     "bad.json: objects/A: AllFields.triple: expected an array of 3 elements, got 2"},
    {"too many elements for a fixed-size array",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"triple": [1, 2, 3, 4]}}]}]})",
     "bad.json: objects/A: AllFields.triple: expected an array of 3 elements, got 4"},
    {"unresolvable reference",
     R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"outside": {"ref": "ghost"}}}]}]})",
     "bad.json: objects/A: Linker.outside: no object with id \"ghost\" in this file"},
    {"reference to an object without the component",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"linker": {"ref": "b"}}}]},
                     {"name": "B", "id": "b", "components": [{"type": "HookProbe"}]}]})",
     "bad.json: objects/A: AllFields.linker: object \"b\" has no Linker"},
    {"reference to a component of another type",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields":
         {"linker": {"ref": "b", "component": "HookProbe"}}}]},
                     {"name": "B", "id": "b", "components": [{"type": "HookProbe"}]}]})",
     "bad.json: objects/A: AllFields.linker: the HookProbe of object \"b\" cannot be held by a "
     "reference to Linker"},
    {"unknown template",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"object": {"template": "Nope"}}}]}]})",
     "bad.json: objects/A: AllFields.object: no template named \"Nope\""},
    {"unknown asset",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"settings": "Missing"}}]}]})",
     "bad.json: objects/A: AllFields.settings: no asset named \"Missing\""},
    {"asset of another type",
     R"({"assets": [{"type": "OtherSettings", "name": "Other"}],
         "objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"settings": "Other"}}]}]})",
     "bad.json: objects/A: AllFields.settings: the asset \"Other\" is of type OtherSettings, not "
     "TestSettings"},
    {"unknown method",
     R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Linker", "fields":
         {"onFire": [{"target": {"ref": "a"}, "method": "Explode"}]}}]}]})",
     "bad.json: objects/A: Linker.onFire[0]: object \"a\" has no component with a method "
     "\"Explode\""},
    {"method with other arguments",
     R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Linker", "fields":
         {"onFire": [{"target": {"ref": "a", "component": "Linker"}, "method": "Count"}]}}]}]})",
     "bad.json: objects/A: Linker.onFire[0]: method \"Count\" of Linker takes other arguments than "
     "the event"},
    {"an integer beyond its field's range",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": {"tiny": 128}}]}]})",
     "bad.json: objects/A: AllFields.tiny: 128 is out of range for a signed 8-bit integer"},
    {"an unknown key in an event binding",
     R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Linker", "fields":
         {"onFire": [{"target": {"ref": "a"}, "method": "Respond", "when": 1}]}}]}]})",
     "bad.json: objects/A: Linker.onFire[0]: unknown key \"when\""},
    {"an unknown key in an asset",
     R"({"assets": [{"type": "TestSettings", "name": "X", "feilds": {"speed": 2}}]})",
     "bad.json: assets/X: unknown key \"feilds\""},
    {"unknown asset type", R"({"assets": [{"type": "Nope", "name": "X"}]})",
     "bad.json: assets/X: unknown asset type \"Nope\""},
    {"asset name taken",
     R"({"assets": [{"type": "TestSettings", "name": "Fresh"}, {"type": "TestSettings", "name": "Existing"}]})",
     "bad.json: assets/Existing: an asset named \"Existing\" already exists"},
    {"template name taken", R"({"templates": [{"name": "Fresh"}, {"name": "ExistingTemplate"}]})",
     "bad.json: templates/ExistingTemplate: a template named \"ExistingTemplate\" already exists"},
    {"Transform listed twice",
     R"({"objects": [{"name": "A", "components": [{"type": "Transform"}, {"type": "Transform"}]}]})",
     "bad.json: objects/A: Transform: the Transform is listed twice"},
    {"disabled Transform",
     R"({"objects": [{"name": "A", "components": [{"type": "Transform", "enabled": false}]}]})",
     "bad.json: objects/A: Transform: a Transform cannot be disabled"},
    {"id used twice", R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "a"}]})",
     "bad.json: objects/B: the id \"a\" is used twice"},
    {"asset field fault after valid objects",
     R"({"assets": [{"type": "TestSettings", "name": "Late", "fields": {"fallback": 3}}],
         "templates": [{"name": "Fresh", "components": [{"type": "HookProbe"}]}],
         "objects": [{"name": "A", "components": [{"type": "HookProbe"}]}]})",
     "bad.json: assets/Late: TestSettings.fallback: expected an asset name or null, got a number"},
};

// The files are loaded one after another into the same world and compared with one snapshot taken
// at the start, so a leftover from any of them shows at once and also upsets the cases after it.
TEST_F(ContentTest, BadFilesGiveOneErrorAndLeaveTheWorldUnchanged) {
    // This asset and the template on the next line hold the names that the "name taken" cases
    // collide with, so renaming either one here would make its case load without error.
    Store().Create<TestSettings>("Existing");
    world.CreateObject("ExistingTemplate", &world.TemplateScene()).AddComponent<HookProbe>();
    // An ordinary live object with a component, so the snapshot also covers content that was in
    // the world before the load.
    world.CreateObject("Resident").AddComponent<HookProbe>();
    const std::string before = Snapshot(world);

    for (const BadFile& bad : kBadFiles) {
        // Adds the case's label to the failure messages in the loop, which would otherwise all
        // point at the same lines.
        SCOPED_TRACE(bad.what);
        const LoadResult result = LoadContentText(world, bad.text, "bad.json");
        // An ASSERT, because the next line dereferences the error. It ends the test, so the cases
        // after a file that wrongly loads are not tried.
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->ToString(), bad.error);
        // Content read before the fault must be gone as well. The template "Fresh", for example,
        // stands in two of the files: if the first left it behind, the second would report a taken
        // name instead of the fault it is there for.
        EXPECT_EQ(Snapshot(world), before);
    }
}

// The message gives the path as it was passed and ends with the system's own text for a file that
// does not exist.
TEST_F(ContentTest, AMissingFileIsAnError) {
    const LoadResult result = LoadContentFile(world, "/no/such/dir/level.json");
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->ToString(),
              "/no/such/dir/level.json: cannot read the file: No such file or directory");
}

// A load builds in a scene of its own, which it leaves behind neither on success nor on failure.
TEST_F(ContentTest, ALoadLeavesNoSceneOfItsOwnBehind) {
    // Counted before either load and compared at the end, because a check by scene name alone
    // would go on passing if the loader's naming of its scene changed.
    const std::size_t loaded = world.LoadedScenes().size();
    ASSERT_TRUE(LoadContentText(world, R"({"objects": [{"name": "A"}]})", "good.json").Ok());
    // The name is a number where text is needed, so this load fails and exercises the clean-up on
    // the failure path.
    EXPECT_FALSE(LoadContentText(world, R"({"objects": [{"name": 1}]})", "bad.json").Ok());
    EXPECT_EQ(world.FindScene("<loading good.json>"), nullptr);
    EXPECT_EQ(world.FindScene("<loading bad.json>"), nullptr);
    EXPECT_EQ(world.LoadedScenes().size(), loaded);
    // The object outlives the scene it was built in: a successful load moves it out before that
    // scene goes.
    EXPECT_NE(world.FindObjectByName("A"), nullptr);
}

// Drives the loader by hand, in the order it needs: construct it with a scene supplied by the
// caller, call Step until it returns true, then Commit.
TEST_F(ContentTest, AStagedLoadCommitsOnce) {
    Scene& staging = world.CreateScene("<staging>", -1, false);
    ContentLoader loader(world, staging, "once.json", R"({"objects": [{"name": "A"}]})");
    EXPECT_EQ(loader.Progress(), 0.0f) << "nothing is done before the first step";
    // The work happens in the condition, so the body is empty. The loop ends on the first call
    // that reports the load as finished.
    while (!loader.Step(64)) {
    }
    ASSERT_TRUE(loader.Commit());
    // The counts after this line are still one object and one root, so the refused commit neither
    // repeats nor undoes the first.
    EXPECT_FALSE(loader.Commit()) << "a second commit is refused";
    EXPECT_EQ(loader.Content().objects.size(), 1u);
    // Unlike the scene that LoadContentText makes for itself, the staging scene given by the
    // caller stays and keeps the object as a root.
    EXPECT_EQ(staging.Roots().size(), 1u);
}

// ---- saving --------------------------------------------------------------------------------

TEST_F(ContentTest, SavedContentLoadsBackTheSame) {
    auto fast = Store().Create<TestSettings>("Fast");
    fast->speed = 0.01f;
    auto slow = Store().Create<TestSettings>("Slow");
    // An asset that refers to another asset, so the saved text has to carry links between assets
    // as well as their plain values.
    slow->fallback = fast;

    // Lives in the template scene, and all.object points at it below, so the reference has to be
    // saved as one to a template and not to a live object.
    GameObject& piece = world.CreateObject("Piece", &world.TemplateScene());
    piece.AddComponent<HookProbe>().value = 3;

    GameObject& level = world.CreateObject("Level");
    level.SetTag("Finish");
    level.GetTransform().SetLocalPosition({1.5f, 0, -2});
    level.GetTransform().SetLocalRotation(math::Euler(10, 20, 30));
    auto& all = level.AddComponent<AllFields>();
    // Both children are called "Part", so a reference that went by name could not tell them apart.
    GameObject& first = level.CreateChild("Part");
    auto& firstLinker = first.AddComponent<Linker>();
    GameObject& second = level.CreateChild("Part");
    // An inactive object and, on the next line, a disabled component: both differ from the state
    // that new ones start in, so saving has to write them down.
    second.SetActive(false);
    second.AddComponent<HookProbe>().SetEnabled(false);
    auto& secondLinker = second.AddComponent<Linker>();
    // The second Linker on the same object. The fields that point at it need more than the object
    // and the component type to find it again; a reference to the first Linker would be the wrong
    // one.
    auto& thirdLinker = second.AddComponent<Linker>();

    all.flag = true;
    all.tiny = -5;
    all.shortCount = 0x1234;
    // Larger than 2^56, where neighbouring doubles are 16 apart, and not a multiple of 16, so the
    // value comes back exact only if it is written and read as an integer.
    all.big = -0x0102030405060708LL;
    all.huge = 18446744073709551615ULL;
    all.number = -2;
    all.ratio = 0.1f;
    all.precise = 1.0 / 3.0;
    // The quote and the line break both have to be escaped in JSON and turned back when read.
    all.text = "quote \" and line\nbreak";
    all.hue = Hue::Yellow;
    all.layer = static_cast<Layer>(9);
    all.v2 = {0.3f, -0.7f};
    all.rotation = math::Euler(0, 33, 0);
    all.color = {0.2f, 0.4f, 0.6f, 0.8f};
    all.range = {-1, 1};
    all.list = {5, 6};
    all.triple = {0.5f, 1.5f, 2.5f};
    all.byName = {{"x", 1}};
    all.byNumber = {{-1, "m"}, {2, "p"}};
    all.byHue = {{Hue::Green, 1}, {Hue::Blue, 2}};
    all.ranges = {{0, 2}, {3, 4}};
    all.object = &piece;
    all.linker = &thirdLinker;
    all.transform = &second.GetTransform();
    all.settings = slow;
    const TypeRegistry& types = world.Get<TypeRegistry>();
    // Bound by method name, as content does it. The argument lists must agree: Count takes the
    // value that onValue carries, while Respond below takes nothing and fits onFire.
    ASSERT_EQ(types.Bind(all.onValue, secondLinker, "Count"), "");
    // This linker points to a later sibling, then to its own parent, and then to itself from
    // inside a list of structs, so references must resolve in each direction and at depth.
    firstLinker.child = &second.GetTransform();
    firstLinker.self = &level;
    firstLinker.waypoints = {{"w", {1, 1, 1}, &first.GetTransform()}};
    ASSERT_EQ(types.Bind(firstLinker.onFire, thirdLinker, "Respond"), "");

    ContentSet set;
    set.assets = {fast.get(), slow.get()};
    set.templates = {&piece};
    // Only the root is listed; its two children are saved along with it.
    set.objects = {&level};
    const std::string saved = SaveContent(world, set);

    // A second world is needed: in the first one the names Fast, Slow and Piece are taken, and the
    // load would be refused.
    World other;
    RegisterTestTypes(other);
    const LoadResult loaded = LoadContentText(other, saved, "saved.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error->ToString() << "\n" << saved;
    ContentSet again;
    // The loaded set is rebuilt in the order it was read, since the text compared below depends on
    // the order of the entries.
    for (const auto& asset : loaded.content.assets) again.assets.push_back(asset.get());
    for (GameObject* t : loaded.content.templates) again.templates.push_back(t);
    for (GameObject* o : loaded.content.objects) again.objects.push_back(o);
    // Equal text shows that nothing saved was lost or altered, but it cannot show a field that
    // saving leaves out or a reference that resolves to the wrong place. The checks below look at
    // the values themselves.
    EXPECT_EQ(SaveContent(other, again), saved);

    // The wiring came back, not just the text.
    GameObject& copy = *loaded.content.objects.at(0);
    auto& copyAll = *copy.GetComponent<AllFields>();
    // Child 1 is the second "Part", and at(1) on the next line is its second Linker, the
    // counterpart of thirdLinker.
    Transform& copySecond = copy.GetTransform().Child(1);
    EXPECT_EQ(copyAll.linker.Get(), copySecond.GetGameObject().GetComponents<Linker>().at(1));
    // The references must lead into the new world's store, to its own template and asset, and not
    // back to those of the first world.
    EXPECT_EQ(copyAll.object.Get(), other.Get<AssetStore>().FindTemplate("Piece"));
    EXPECT_EQ(copyAll.settings->fallback, other.Get<AssetStore>().Find<TestSettings>("Fast"));
    EXPECT_EQ(copyAll.ratio, 0.1f);
    EXPECT_EQ(copyAll.huge, all.huge);
    EXPECT_EQ(copyAll.shortCount, 0x1234);
    EXPECT_EQ(copyAll.byNumber, all.byNumber);
    EXPECT_EQ(copyAll.byHue, all.byHue);
    EXPECT_NE(saved.find("\"Blue\": 2"), std::string::npos) << "enum keys are written by name";
    EXPECT_EQ(copyAll.big, -0x0102030405060708LL);
    // 0x1234 is 4660. Together with the next line, this checks that integers are written in
    // decimal with all their digits and no exponent.
    EXPECT_NE(saved.find("\"shortCount\": 4660,"), std::string::npos);
    EXPECT_NE(saved.find("\"big\": -72623859790382856,"), std::string::npos);
    EXPECT_EQ(copyAll.number, -2);
    EXPECT_EQ(copyAll.hue, Hue::Yellow);
    EXPECT_EQ(copyAll.text, all.text);
    EXPECT_EQ(copyAll.layer, all.layer);
    EXPECT_FALSE(copySecond.GetGameObject().ActiveSelf());
    EXPECT_NE(saved.find("\"ratio\": 0.1,"), std::string::npos) << "floats are written short";
}

// Saved content reads as people write it: two spaces a level, and arrays of plain values on
// one line.
TEST_F(ContentTest, SavedContentIsIndentedTwoSpacesALevel) {
    GameObject& level = world.CreateObject("Level");
    level.AddComponent<HookProbe>().value = 3;
    // Comparing the whole text also fixes what is left out or added: the Transform is written
    // first though nothing here sets it, floats keep a decimal point while the integer 3 has none,
    // state left at its default is not mentioned, and the text ends with a line break.
    EXPECT_EQ(SaveObjectTree(level), R"({
  "objects": [
    {
      "name": "Level",
      "components": [
        {
          "type": "Transform",
          "fields": {
            "localPosition": [0.0, 0.0, 0.0],
            "localRotation": [0.0, 0.0, 0.0, 1.0],
            "localScale": [1.0, 1.0, 1.0]
          }
        },
        {
          "type": "HookProbe",
          "fields": {
            "value": 3
          }
        }
      ]
    }
  ]
}
)");
}

// What saving writes, loading reads back to the same bits: the largest floats (whose shortest
// text, 3.4028235e+38, lies above the largest float as a double), the smallest normal one and
// denormals, in a float field, a vector, a colour and a list of floats.
TEST_F(ContentTest, TheExtremeFloatsLoadBackAsSaved) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kMin = std::numeric_limits<float>::min();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    // Each limit comes with its negative. 1e-40f and kMin / 3 are denormals with several bits set,
    // and the last value is the float just below the largest, which must not be rounded up to it.
    const float values[] = {
        kMax, -kMax, kMin, -kMin, kTiny, -kTiny, 1e-40f, kMin / 3, std::nextafter(kMax, 0.0f)};
    // Compares bit patterns, so a match means the same float to the last bit.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (const float v : values) {
        // Fresh worlds for each value, so nothing from the turn before can stand in for what this
        // one should have saved or loaded.
        World saver;
        RegisterTestTypes(saver);
        GameObject& object = saver.CreateObject("Extremes");
        auto& all = object.AddComponent<AllFields>();
        all.ratio = v;
        // Puts the value and its negative side by side, so the containers are checked with both
        // signs in each turn; the checks further down look at the negated element.
        all.v2 = {v, -v};
        all.color = {v, -v, v, 1.0f};
        all.triple = {v, -v, v};
        object.GetTransform().SetLocalPosition({v, -v, 0});
        const std::string saved = SaveObjectTree(object);

        World loader;
        RegisterTestTypes(loader);
        const LoadResult loaded = LoadContentText(loader, saved, "saved.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.error->ToString() << "\n" << saved;
        GameObject& back = *loaded.content.objects.at(0);
        const auto& again = *back.GetComponent<AllFields>();
        EXPECT_EQ(bits(again.ratio), bits(v)) << saved;
        EXPECT_EQ(bits(again.v2.y), bits(-v)) << saved;
        EXPECT_EQ(bits(again.color.g), bits(-v)) << saved;
        EXPECT_EQ(bits(again.triple[1]), bits(-v)) << saved;
        EXPECT_EQ(bits(back.GetTransform().LocalPosition().y), bits(-v)) << saved;
        // Saving again covers the elements not compared bit by bit above, and shows that the text
        // is stable: the shortest form of a float reads back to a float with the same shortest
        // form.
        EXPECT_EQ(SaveObjectTree(back), saved);
    }
    // Past what rounds to the largest float stays out of range.
    const LoadResult beyond =
        Load(R"({"objects": [{"name": "A", "components": [{"type": "AllFields", "fields": )"
             R"({"ratio": 3.4028236e38}}]}]})");
    ASSERT_FALSE(beyond.Ok());
    EXPECT_NE(beyond.error->ToString().find("3.4028236e+38 is out of range for a float"),
              std::string::npos)
        << beyond.error->ToString();
}

// Children nest as deep as the limit says, and no deeper.
TEST_F(ContentTest, ObjectsNestExactlyAsDeepAsTheChildrenLimit) {
    // Builds one chain of objects: nested(2) gives A, a child A in it, and B in that. B therefore
    // sits `levels` steps below the root, and the closing loop adds one "]}" for each A opened.
    const auto nested = [](std::size_t levels) {
        std::string text = R"({"objects": [)";
        for (std::size_t i = 0; i < levels; ++i) text += R"({"name": "A", "children": [)";
        text += R"({"name": "B"})";
        for (std::size_t i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    const LoadResult atLimit = Load(nested(kMaxObjectDepth));
    ASSERT_TRUE(atLimit.Ok()) << atLimit.error->ToString();
    const Transform* deepest = &atLimit.content.objects.at(0)->GetTransform();
    std::size_t levels = 0;
    // Counts the steps down the first children. Checking the name afterwards shows that the walk
    // ended at B and that the tree was not cut short at the limit.
    while (deepest->ChildCount() > 0) {
        deepest = &deepest->Child(0);
        ++levels;
    }
    EXPECT_EQ(levels, kMaxObjectDepth);
    EXPECT_EQ(deepest->GetGameObject().Name(), "B");
    // One level more is the smallest file that must fail, which pins the limit from above as the
    // first load does from below.
    const LoadResult beyond = Load(nested(kMaxObjectDepth + 1));
    ASSERT_FALSE(beyond.Ok());
    // The message spells out 100, so a change to kMaxObjectDepth has to be made here as well,
    // while the loads above follow the constant.
    EXPECT_NE(beyond.error->ToString().find("objects nested deeper than 100 levels of children"),
              std::string::npos)
        << beyond.error->ToString();
}

// The object referred to lives in the same world but is not part of the tree being saved. A saved
// reference to it could not be resolved, since a load refuses an id that its file does not define;
// null keeps the saved text loadable.
TEST_F(ContentTest, ReferencesOutsideTheSavedTreeAreWrittenAsNull) {
    GameObject& outside = world.CreateObject("Outside");
    GameObject& holder = world.CreateObject("Holder");
    auto& linker = holder.AddComponent<Linker>();
    linker.outside = &outside.AddComponent<HookProbe>();
    const std::string saved = SaveObjectTree(holder);
    EXPECT_NE(saved.find("\"outside\": null"), std::string::npos) << saved;
}

// Fields that content sets and the shipped files happen not to: each is read under its name.
TEST_F(ContentTest, EngineComponentsReadTheirFieldsByName) {
    // A component type and the JSON object of its fields, both pasted into a file below.
    struct Case {
        const char* type;
        const char* fields;
    };
    const Case cases[] = {
        {"Animation", R"({"playAutomatically": false})"},
        {"ContentSizeFitter", R"({"horizontalFit": "PreferredSize", "verticalFit": "MinSize"})"},
        {"CameraImpulseSource", R"({"defaultVelocity": [0, 1, 0], "signalShape": "Bump"})"},
    };
    // Loaded first because the CameraImpulseSource case names "Bump". The asset stays in the store
    // after its own load, so a later file can refer to it without listing it.
    ASSERT_TRUE(Load(R"({"assets": [{"type": "ImpulseSignalShape", "name": "Bump",
                                     "fields": {"amplitude": 1, "frequency": 2, "duration": 3}}]})")
                    .Ok());
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"objects": [{"name": "o", "components": [{"type": ")") + c.type +
            R"(", "fields": )" + c.fields + "}]}]}";
        const LoadResult result = Load(text);
        // Success alone is enough to check: a field name the component does not know is an error,
        // so a renamed field would fail here. The values themselves are not compared.
        EXPECT_TRUE(result.Ok()) << (result.error ? result.error->ToString() : "");
    }
}

// A map read from content replaces what the field held; -0 is the whole number 0, for an
// unsigned field too.
TEST_F(ContentTest, AMapIsReplacedAndMinusZeroIsZero) {
    // Both fields start with something other than what the content gives, so a value left
    // untouched can be told from one that was read.
    struct Defaults : public Behaviour {
        std::map<std::string, std::int32_t> byName{{"kept", 1}};
        std::uint16_t count = 5;
        void Reflect(Fields& f) override {
            f("byName", byName);
            f("count", count);
        }
    };
    world.Get<TypeRegistry>().RegisterComponent<Defaults>("Defaults");
    const LoadResult result = Load(R"({"objects": [{"name": "A", "components": [
        {"type": "Defaults", "fields": {"byName": {"read": 2}, "count": -0}}]}]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    const auto& d = *result.content.objects[0]->GetComponent<Defaults>();
    // Had the reader merged the maps, "kept" would still be there beside "read".
    EXPECT_EQ(d.byName, (std::map<std::string, std::int32_t>{{"read", 2}}));
    EXPECT_EQ(d.count, 0);
}

// Keys of an unsigned integer type read as the numbers the content gives.
TEST_F(ContentTest, AMapWithUnsignedKeysReadsItsKeys) {
    // JSON has only text as keys, so the reader has to turn them into the key type. 65535 is the
    // highest one an unsigned 16-bit key can hold and would not fit a signed one.
    struct Counts : public Behaviour {
        std::map<std::uint16_t, std::int32_t> byCount;
        void Reflect(Fields& f) override { f("byCount", byCount); }
    };
    world.Get<TypeRegistry>().RegisterComponent<Counts>("Counts");
    const LoadResult result = Load(R"({"objects": [{"name": "A", "components": [
        {"type": "Counts", "fields": {"byCount": {"3": 1, "65535": 2}}}]}]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    EXPECT_EQ(result.content.objects[0]->GetComponent<Counts>()->byCount,
              (std::map<std::uint16_t, std::int32_t>{{3, 1}, {65535, 2}}));
}

// An event read from content holds the bindings the content lists, none of those it held.
TEST_F(ContentTest, AnEventReadFromContentReplacesItsBindings) {
    struct Preset : public Behaviour {
        ContentEvent<> onFire;
        // The constructor runs before content fills the fields, so the event already holds one
        // binding when the empty list is read. A reader that only appended would leave it there.
        Preset() { onFire.Bindings().push_back(EventBinding{}); }
        void Reflect(Fields& f) override { f("onFire", onFire); }
    };
    world.Get<TypeRegistry>().RegisterComponent<Preset>("Preset");
    const LoadResult result = Load(R"({"objects": [{"name": "A", "components": [
        {"type": "Preset", "fields": {"onFire": []}}]}]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    EXPECT_TRUE(result.content.objects[0]->GetComponent<Preset>()->onFire.Bindings().empty());
}

// Two ids whose hashes agree in the 32 bits the id table keeps are still two ids: each
// reference finds its own object and neither id is taken as used twice.
TEST_F(ContentTest, IdsWhoseHashesAgreeAreToldApart) {
    // Maps the hash of each id tried so far to that id. With evenly spread 32-bit hashes the first
    // repeat is to be expected after some 80,000 ids, so the search is short.
    std::unordered_map<std::uint32_t, std::string> byHash;
    std::string first;
    std::string second;
    for (int i = 0; second.empty(); ++i) {
        std::string id = "id" + std::to_string(i);
        // Must be computed as the loader's id table computes it. With another hash there the two
        // ids would no longer collide, and the test would pass without testing anything.
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
        const auto [it, added] = byHash.emplace(hash, id);
        // emplace adds nothing when the hash is present and hands back the older entry. The ids
        // differ by their number, so a repeated hash means two different ids; setting `second`
        // ends the loop.
        if (!added) {
            first = it->second;
            second = std::move(id);
        }
    }
    // The references are crossed: A, whose id is `first`, refers to `second`, and B the other way
    // round. A lookup that compared hashes alone would lead one of them back to its own object, or
    // report the second id as used twice.
    const LoadResult result = Load(R"({"objects": [
        {"name": "A", "id": ")" + first +
                                   R"(", "components": [
          {"type": "AllFields", "fields": {"object": {"ref": ")" +
                                   second + R"("}}}]},
        {"name": "B", "id": ")" + second +
                                   R"(", "components": [
          {"type": "AllFields", "fields": {"object": {"ref": ")" +
                                   first + R"("}}}]}]})");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    GameObject* a = result.content.objects[0];
    GameObject* b = result.content.objects[1];
    EXPECT_EQ(a->GetComponent<AllFields>()->object.Get(), b);
    EXPECT_EQ(b->GetComponent<AllFields>()->object.Get(), a);
}

}  // namespace
}  // namespace duorun::testing
