
/*
 * Loads JSON content into a World and checks that component fields, enums, references and shapes
 * arrive as written and outlive a save, a copy made by Instantiate and a direct write through the
 * reflected fields. Each test starts with a world of its own; within a test, loads add to that
 * world, so assets and object trees from earlier loads stay beside the new ones. The content names
 * the asset "Heavy", so the asset text is loaded ahead of the object text. The round-trip tests
 * run the same field checks on the first tree and on the reloaded one, then compare the two saved
 * texts.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "assistance/float_generative.h"
#include "assistance/int_generative.h"
#include "assistance/range_float.h"
#include "assistance/range_int.h"
#include "assistance/range_vector2.h"
#include "assistance/template_bounded_field_instantiator.h"
#include "assistance/transform_prs_shifter.h"
#include "assistance/vector3_generative.h"
#include "effects/camera_impulse_controller.h"
#include "effects/haptic_manager.h"
#include "host/content/asset_store.h"
#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/physics/body.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"
#include "host/physics/spline.h"
#include "host/ports/camera_impulse_source.h"
#include "host/render/animation.h"
#include "host/render/fracture.h"
#include "host/render/mesh_renderer.h"
#include "host/render/virtual_camera.h"
#include "runner/obstacle_behaviour.h"
#include "runner/obstacle_move_behaviour.h"
#include "runner/spline_follower.h"

namespace duorun {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Holds the value records, which only appear as fields of other types.
class ValueHolder : public Component {
public:
    RangeFloat floats;
    RangeInt ints;
    RangeVector2 plane;
    FloatGenerative delay;
    IntGenerative count;
    Vector3Generative push;

    // The strings are the JSON keys under "fields" in kLevel's ValueHolder entry. Loading and
    // saving both go through this one list, so a renamed key has to change in the content as well.
    void Reflect(Fields& f) override {
        f("floats", floats);
        f("ints", ints);
        f("plane", plane);
        f("delay", delay);
        f("count", count);
        f("push", push);
    }
};

// The test framework builds a new fixture for each test, so registrations and loaded assets in one
// test's world do not reach the next.
class GameTypes : public ::testing::Test {
protected:
    // ValueHolder exists only in this test, so it must be registered before content that names it
    // is loaded. The game's own types need no such line: the registry that the world hands out
    // already knows them.
    GameTypes() {
        TypeRegistry& types = world.Get<TypeRegistry>();
        types.RegisterComponent<ValueHolder>("ValueHolder");
    }

    // Loads `text` and answers its only scene object.
    GameObject& LoadOne(std::string_view text) {
        LoadResult result = LoadContentText(world, text, "test.json");
        // The message is built only when the expectation fails, so the error is not dereferenced
        // after a good load.
        EXPECT_TRUE(result.Ok()) << result.error->ToString();
        // An ASSERT macro returns void and cannot be used in a function that returns a reference,
        // so a failed load, or one with zero or several objects, ends the test by an exception.
        if (!result.Ok() || result.content.objects.size() != 1) throw std::runtime_error("load");
        // Callers use this reference after the local result is gone; the object lives on in the
        // world.
        return *result.content.objects.front();
    }
    // A text that loads gives an empty string, so a test expecting an error fails on its
    // comparison instead of dereferencing an error that is not there.
    std::string LoadError(std::string_view text) {
        LoadResult result = LoadContentText(world, text, "test.json");
        return result.Ok() ? std::string() : result.error->ToString();
    }

    // Members are built before the constructor's body runs, so the constructor can already use the
    // world although it is declared down here. Objects taken from it are valid only until the test
    // ends.
    World world;
};

// Throws instead of returning null, so callers can chain calls on the result without checking it;
// the exception fails the test.
GameObject& Child(const GameObject& parent, std::string_view name) {
    Transform* child = parent.GetTransform().Find(name);
    if (!child) throw std::runtime_error("no child " + std::string(name));
    return child->GetGameObject();
}

// An asset is referred to by its plain name ("signalShape": "Heavy"), whereas objects are referred
// to by id through {"ref": ...}.
constexpr std::string_view kLevelAsset = R"({
  "assets": [{"type": "ImpulseSignalShape", "name": "Heavy",
              "fields": {"amplitude": 2, "frequency": 8, "duration": 0.5}}]
})";

// The fractions used, such as 0.25, 0.75 and 2.5, are exact in binary, which lets the checks
// compare floats with EXPECT_EQ. The root's components refer to "rider" and "gate" before the
// children with those ids appear, so references that point forward in the text are covered too.
// Enums are given both by name and, in push, by number.
constexpr std::string_view kLevel = R"({"objects": [{
  "name": "Level",
  "components": [
    {"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, 5], [0, 0, 10]]}},
    {"type": "SplineFollower", "fields": {
      "UpdateInEitorMode": true, "FollowOnEnable": true, "stopAction": "Loop",
      "Follower": {"ref": "rider", "component": "Transform"},
      "DurationInSecond": 4, "UseSpeedMode": true, "Speed": 2.5, "UseDistance": false,
      "LockX": true, "LockY": true, "LockZ": true, "smoothRotation": false,
      "rotationSpeed": 7, "Rate": 0.5}},
    {"type": "TransformPRSShifter", "fields": {
      "shiftOnStart": false, "autoDestroyOnshift": false,
      "positionRange": {"Min": [0, 1, 2], "Max": [3, 4, 5]},
      "rotationRange": {"Max": [0, 90, 0]},
      "localScaleRange": {"Min": [1, 1, 1], "Max": [2, 2, 2]},
      "local": false, "space": "World", "uniformScaling": false}},
    {"type": "TemplateBoundedFieldInstantiator", "fields": {
      "template": {"ref": "gate"}, "bounds": {"center": [1, 2, 3], "extents": [4, 5, 6]},
      "quantity": 3}},
    {"type": "ValueHolder", "fields": {
      "floats": {"Min": 0.5, "Max": 1.5}, "ints": {"Min": 2, "Max": 7},
      "plane": {"Min": [0, 1], "Max": [2, 3]},
      "delay": {"value": 0.25, "Mode": "RandomBetweenTwoConstants", "ConstantMin": 1,
                "ConstantMax": 2},
      "count": {"Mode": "Constant", "value": 4, "Constant": 4},
      "push": {"Mode": 1, "ConstantMin": [0, 0, 1], "ConstantMax": [0, 0, 2]}}}
  ],
  "children": [
    {"name": "Rider", "id": "rider", "components": [
      {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true}},
      {"type": "SphereCollider", "fields": {"center": [0, 1, 0], "radius": 0.25}},
      {"type": "Body"},
      {"type": "MeshRenderer", "enabled": false}
    ]},
    {"name": "Gate", "id": "gate", "components": [
      {"type": "ObstacleBehaviour", "fields": {"_type": "Yellow", "_fractureGeometry": [
        {"ref": "left", "component": "MeshFracture"}, {"ref": "right", "component": "MeshFracture"}]}},
      {"type": "ObstacleMoveBehaviour", "fields": {"_isMove": true, "_sideMoveDuration": 0.75, "_delay": 2}}
    ], "children": [
      {"name": "Left", "id": "left", "components": [
        {"type": "MeshFracture", "fields": {"piecesCount": 3, "seed": 77}}]},
      {"name": "Right", "id": "right", "components": [
        {"type": "MeshFracture", "fields": {"piecesCount": 5, "seed": 78}}]}
    ]},
    {"name": "Camera", "id": "camera", "components": [
      {"type": "VirtualCamera", "fields": {"follow": {"ref": "rider"}, "followOffset": [0, 3, -6],
                                           "damping": [0, 0.5, 1.5], "binding": "TargetYaw"}},
      {"type": "CameraImpulseSource", "fields": {"defaultVelocity": [0, -2, 0], "signalShape": "Heavy"}},
      {"type": "Animation", "fields": {
        "clips": [{"name": "Open", "length": 0.5, "wrap": "Loop"}, {"name": "Idle"}],
        "clip": "Open", "playAutomatically": true}}
    ]}
  ]
}]})";

// Every field that kLevel sets, read back from a loaded tree.
void ExpectLevelFields(World& world, GameObject& level) {
    // The children are found from the given root, not from the world, because after a reload the
    // world holds two trees with the same names. The references below are compared by address with
    // these objects, so a reloaded reference that still led into the first tree would fail.
    GameObject& rider = Child(level, "Rider");
    GameObject& gate = Child(level, "Gate");
    GameObject& camera = Child(level, "Camera");
    const auto heavy = world.Get<AssetStore>().Find<ImpulseSignalShape>("Heavy");
    // ASSERT leaves only this function: it guards the dereferences further down, while the calling
    // test carries on.
    ASSERT_NE(heavy, nullptr);

    auto* spline = level.GetComponent<Spline>();
    ASSERT_NE(spline, nullptr);
    EXPECT_THAT(spline->Nodes(),
                ElementsAre(Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(0, 0, 10)));

    auto* follower = level.GetComponent<SplineFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->UpdateInEitorMode);
    EXPECT_TRUE(follower->FollowOnEnable);
    EXPECT_EQ(follower->stopAction, SplineFollower::StopActionType::Loop);
    EXPECT_EQ(follower->Follower.Get(), &rider.GetTransform());
    EXPECT_EQ(follower->DurationInSecond, 4.0f);
    EXPECT_TRUE(follower->UseSpeedMode);
    EXPECT_EQ(follower->Speed, 2.5f);
    EXPECT_FALSE(follower->UseDistance);
    EXPECT_TRUE(follower->LockX && follower->LockY && follower->LockZ);
    EXPECT_FALSE(follower->smoothRotation);
    EXPECT_EQ(follower->rotationSpeed, 7.0f);
    EXPECT_EQ(follower->Rate, 0.5f);

    auto* shifter = level.GetComponent<TransformPRSShifter>();
    ASSERT_NE(shifter, nullptr);
    EXPECT_FALSE(shifter->shiftOnStart);
    EXPECT_FALSE(shifter->autoDestroyOnshift);
    EXPECT_EQ(shifter->positionRange.Min, Vector3(0, 1, 2));
    EXPECT_EQ(shifter->positionRange.Max, Vector3(3, 4, 5));
    // The content gives rotationRange only a Max, so this zero is the default Min.
    EXPECT_EQ(shifter->rotationRange.Min, Vector3(0, 0, 0));
    EXPECT_EQ(shifter->rotationRange.Max, Vector3(0, 90, 0));
    EXPECT_EQ(shifter->localScaleRange.Max, Vector3(2, 2, 2));
    EXPECT_FALSE(shifter->local);
    EXPECT_EQ(shifter->space, Space::World);
    EXPECT_FALSE(shifter->uniformScaling);

    auto* scatter = level.GetComponent<TemplateBoundedFieldInstantiator>();
    ASSERT_NE(scatter, nullptr);
    // The JSON key is "template", a reserved word in C++, hence the member's trailing underscore.
    // The reference names no component and gives the object itself.
    EXPECT_EQ(scatter->template_.Get(), &gate);
    EXPECT_EQ(scatter->bounds.center, Vector3(1, 2, 3));
    EXPECT_EQ(scatter->bounds.extents, Vector3(4, 5, 6));
    EXPECT_EQ(scatter->quantity, 3);

    auto* values = level.GetComponent<ValueHolder>();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->floats.Min, 0.5f);
    EXPECT_EQ(values->floats.Max, 1.5f);
    EXPECT_EQ(values->ints.Min, 2);
    EXPECT_EQ(values->ints.Max, 7);
    EXPECT_EQ(values->plane.Max, Vector2(2, 3));
    // The stored 0.25 comes back although the mode is random between 1 and 2, so loading keeps the
    // written value and does not draw a new one.
    EXPECT_EQ(static_cast<float>(values->delay), 0.25f);
    EXPECT_EQ(values->delay.Mode, FloatGenerative::DisplayMode::RandomBetweenTwoConstants);
    EXPECT_EQ(values->delay.GetMinValue(), 1.0f);
    EXPECT_EQ(values->delay.GetMaxValue(), 2.0f);
    EXPECT_EQ(values->count.GetValue(), 4);
    // The content sets no ConstantMax for count, so in Constant mode the upper bound follows the
    // constant, 4.
    EXPECT_EQ(values->count.GetMaxValue(), 4);
    // The content writes this mode as the number 1, and the one in delay by its name; both must
    // give the same enumerator.
    EXPECT_EQ(values->push.Mode, Vector3Generative::DisplayMode::RandomBetweenTwoConstants);
    EXPECT_EQ(values->push.GetMaxValue(), Vector3(0, 0, 2));

    auto* box = rider.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(box->Size(), Vector3(1, 2, 3));
    EXPECT_TRUE(box->IsTrigger());
    auto* sphere = rider.GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->Center(), Vector3(0, 1, 0));
    EXPECT_EQ(sphere->Radius(), 0.25f);
    // The trigger flag belongs to each collider: the box on the same object has it set, and the
    // sphere, whose content leaves it out, does not.
    EXPECT_FALSE(sphere->IsTrigger());
    EXPECT_NE(rider.GetComponent<Body>(), nullptr);
    ASSERT_NE(rider.GetComponent<MeshRenderer>(), nullptr);
    // Here "enabled": false stands beside "type" in the content, not under "fields", so this
    // checks the component's own switch and not a reflected field.
    EXPECT_FALSE(rider.GetComponent<MeshRenderer>()->IsVisible());

    GameObject& left = Child(gate, "Left");
    GameObject& right = Child(gate, "Right");
    auto* obstacle = gate.GetComponent<ObstacleBehaviour>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->Type(), ColorPartType::Yellow);
    ASSERT_EQ(obstacle->FractureGeometry().size(), 2u);
    // The order of the list matters as well as its members: Left comes first, and the differing
    // piece counts, 3 and 5, tell the two apart.
    EXPECT_EQ(obstacle->FractureGeometry()[0].Get(), left.GetComponent<MeshFracture>());
    EXPECT_EQ(obstacle->FractureGeometry()[1].Get(), right.GetComponent<MeshFracture>());
    EXPECT_EQ(left.GetComponent<MeshFracture>()->PiecesCount(), 3);
    EXPECT_EQ(left.GetComponent<MeshFracture>()->Seed(), 77u);
    EXPECT_EQ(right.GetComponent<MeshFracture>()->PiecesCount(), 5);
    auto* mover = gate.GetComponent<ObstacleMoveBehaviour>();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->IsMove());
    EXPECT_EQ(mover->SideMoveDuration(), 0.75f);
    EXPECT_EQ(mover->Delay(), 2.0f);

    auto* rig = camera.GetComponent<VirtualCamera>();
    ASSERT_NE(rig, nullptr);
    // The content refers to the rider without naming a component, and the field still receives the
    // rider's Transform.
    EXPECT_EQ(rig->Follow(), &rider.GetTransform());
    EXPECT_EQ(rig->FollowOffset(), Vector3(0, 3, -6));
    EXPECT_EQ(rig->Damping(), Vector3(0, 0.5f, 1.5f));
    EXPECT_EQ(rig->Binding(), CameraBinding::TargetYaw);
    auto* source = camera.GetComponent<CameraImpulseSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->defaultVelocity, Vector3(0, -2, 0));
    // Compares the pointers, not the values: the source must share the store's asset instead of
    // holding a copy.
    EXPECT_EQ(source->SignalShape(), heavy);
    EXPECT_EQ(heavy->amplitude, 2.0f);
    EXPECT_EQ(heavy->frequency, 8.0f);
    EXPECT_EQ(heavy->duration, 0.5f);

    auto* animation = camera.GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->Clips().size(), 2u);
    EXPECT_EQ(animation->Clips()[0].name, "Open");
    EXPECT_EQ(animation->Clips()[0].length, 0.5f);
    EXPECT_EQ(animation->Clips()[0].wrap, AnimationWrap::Loop);
    EXPECT_EQ(animation->Clips()[1].name, "Idle");
    EXPECT_EQ(animation->Clips()[1].length, 1.0f) << "left-out record fields keep their defaults";
    EXPECT_EQ(animation->Clip(), "Open");
    EXPECT_TRUE(animation->PlayAutomatically());
    EXPECT_TRUE(animation->IsPlaying("Open")) << "the enable hook saw the loaded fields";
}

TEST_F(GameTypes, ObjectTreeSurvivesASaveAndReload) {
    // The asset is loaded once and stays in the store, so the first tree and the reloaded one both
    // resolve "Heavy" to the same asset.
    ASSERT_TRUE(LoadContentText(world, kLevelAsset, "assets.json").Ok());
    GameObject& first = LoadOne(kLevel);
    ExpectLevelFields(world, first);

    const std::string saved = SaveObjectTree(first);
    GameObject& second = LoadOne(saved);
    // Both trees live in the same world; without this check the second round of expectations could
    // be reading the first tree again.
    ASSERT_NE(&second, &first);
    ExpectLevelFields(world, second);
    // Catches differences in saved fields that the expectations do not read. A field that saving
    // left out would be missing from both texts, so only the field checks above can notice that.
    EXPECT_EQ(SaveObjectTree(second), saved);
}

// Scene singletons leave their place in the tree when they register, so they travel on a root
// of their own, into a second world where they are the first of their kind.
TEST_F(GameTypes, FeedbackSingletonsSurviveASaveAndReload) {
    constexpr std::string_view kFeedback = R"({"objects": [{"name": "Feedback", "components": [
      {"type": "CameraImpulseSource"},
      {"type": "CameraImpulseController", "fields": {"impulseSource": {"ref": "feedback"},
        "lightSignal": "Heavy", "heavySignal": "Heavy"}},
      {"type": "HapticManager", "fields": {"minTimeBetweenHaptic": 0.25}}
    ], "id": "feedback"}]})";
    // The world is a parameter because each world has its own "Heavy": the signals must be the
    // asset of the world that the object was loaded into.
    const auto expectFields = [](World& in, GameObject& feedback) {
        const auto heavy = in.Get<AssetStore>().Find<ImpulseSignalShape>("Heavy");
        ASSERT_NE(heavy, nullptr);
        auto* shake = feedback.GetComponent<CameraImpulseController>();
        ASSERT_NE(shake, nullptr);
        EXPECT_EQ(shake->ImpulseSource(), feedback.GetComponent<CameraImpulseSource>());
        EXPECT_EQ(shake->lightSignal, heavy);
        // The content leaves mediumSignal out, so it must stay null, both after loading and after
        // the saved text is read back.
        EXPECT_EQ(shake->mediumSignal, nullptr);
        EXPECT_EQ(shake->heavySignal, heavy);
        ASSERT_NE(feedback.GetComponent<HapticManager>(), nullptr);
        EXPECT_EQ(feedback.GetComponent<HapticManager>()->minTimeBetweenHaptic, 0.25f);
    };
    ASSERT_TRUE(LoadContentText(world, kLevelAsset, "assets.json").Ok());
    GameObject& first = LoadOne(kFeedback);
    expectFields(world, first);
    const std::string saved = SaveObjectTree(first);

    World other;
    // The saved text only names the asset, and this world starts without it. ValueHolder is not
    // registered here either, which is fine as the feedback content does not use it.
    ASSERT_TRUE(LoadContentText(other, kLevelAsset, "assets.json").Ok());
    LoadResult reloaded = LoadContentText(other, saved, "saved.json");
    ASSERT_TRUE(reloaded.Ok()) << reloaded.error->ToString();
    GameObject& second = *reloaded.content.objects.front();
    expectFields(other, second);
    EXPECT_EQ(SaveObjectTree(second), saved);
}

// The declared names of an enum, in declaration order, with their values.
std::vector<std::pair<std::string, std::int64_t>> NamesOf(const FieldType& type) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    // The order is kept, so the comparison also fails when names are reordered with their values
    // unchanged.
    for (const EnumName& n : type.names) out.emplace_back(std::string(n.name), n.value);
    return out;
}

TEST_F(GameTypes, EnumsDeclareTheirNamesWithTheirValues) {
    using P = std::pair<std::string, std::int64_t>;
    // Content may hold either the name or the number of an enumerator, and saving writes the name.
    // Renaming or renumbering one therefore changes how existing content is read.
    const struct {
        const char* enumName;
        const FieldType& type;
        std::vector<P> names;
    } cases[] = {
        {"ColorPartType", FieldTypeOf<ColorPartType>(), {P{"Green", 0}, P{"Yellow", 1}}},
        {"StopActionType",
         FieldTypeOf<SplineFollower::StopActionType>(),
         {P{"Stop", 0}, P{"Loop", 1}}},
        {"AnimationWrap", FieldTypeOf<AnimationWrap>(), {P{"Once", 0}, P{"Loop", 1}}},
        {"CameraBinding", FieldTypeOf<CameraBinding>(), {P{"World", 0}, P{"TargetYaw", 1}}},
        {"Space", FieldTypeOf<Space>(), {P{"World", 0}, P{"Self", 1}}},
        {"FloatGenerative::DisplayMode",
         FieldTypeOf<FloatGenerative::DisplayMode>(),
         {P{"Constant", 0}, P{"RandomBetweenTwoConstants", 1}}},
        {"IntGenerative::DisplayMode",
         FieldTypeOf<IntGenerative::DisplayMode>(),
         {P{"Constant", 0}, P{"RandomBetweenTwoConstants", 1}}},
        {"Vector3Generative::DisplayMode",
         FieldTypeOf<Vector3Generative::DisplayMode>(),
         {P{"Constant", 0}, P{"RandomBetweenTwoConstants", 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(NamesOf(c.type), c.names) << c.enumName;
}

// A number is accepted on loading but not kept: _type goes in as 1, becomes Yellow, and is saved
// as "Yellow".
TEST_F(GameTypes, EnumFieldsReadNamesAndNumbersAndSaveNames) {
    GameObject& gate = LoadOne(R"({"objects": [{"name": "Gate", "components": [
      {"type": "ObstacleBehaviour", "fields": {"_type": 1}},
      {"type": "SplineFollower", "fields": {"stopAction": "Loop"}}
    ]}]})");
    EXPECT_EQ(gate.GetComponent<ObstacleBehaviour>()->Type(), ColorPartType::Yellow);
    EXPECT_EQ(gate.GetComponent<SplineFollower>()->stopAction,
              SplineFollower::StopActionType::Loop);

    // Parsed instead of compared as text, so that key order and spacing do not matter.
    const auto saved = nlohmann::json::parse(SaveObjectTree(gate));
    const auto fields = [&](std::string_view type) {
        for (const auto& c : saved.at("objects").at(0).at("components"))
            if (c.at("type") == type) return c.at("fields");
        // A missing component gives a null value; at() throws on it, so the test fails instead of
        // passing unnoticed.
        return nlohmann::json();
    };
    EXPECT_EQ(fields("ObstacleBehaviour").at("_type"), "Yellow");
    EXPECT_EQ(fields("SplineFollower").at("stopAction"), "Loop");

    const std::string error = LoadError(R"({"objects": [{"name": "Gate", "components": [
      {"type": "ObstacleBehaviour", "fields": {"_type": "Blue"}}]}]})");
    // The error has to lead an author to the place and the remedy: the component and field at
    // fault, and the names that are allowed.
    EXPECT_THAT(error, HasSubstr("ObstacleBehaviour._type"));
    EXPECT_THAT(error, HasSubstr("Green or Yellow"));
}

// Writes `value` into the field `name` of `target` the way loading and copying do.
template <class T, class R>
void WriteField(R& target, std::string_view name, const T& value) {
    // Collect lists the target's reflected fields, each with its name, type and untyped address.
    // The cast below is unchecked, so T must be exactly the field's type. Nothing is called on the
    // target after the assignment: it has to notice the new value by itself.
    FieldList fields;
    fields.Collect(target);
    const FieldEntry* entry = fields.Find(name);
    // By the C++ type: the same traits may be built once per translation unit.
    if (!entry || *entry->type->type != typeid(T)) throw std::runtime_error("no such field");
    *static_cast<T*>(entry->value) = value;
}

TEST_F(GameTypes, SplineNodesFromContentMeasureAStraightLine) {
    const LoadResult result = LoadContentText(world, R"({"templates": [{"name": "Track",
      "components": [{"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, 4], [0, 0, 8], [0, 0, 12]]}}]
    }]})",
                                              "test.json");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    const Spline& loaded = *result.content.templates.front()->GetComponent<Spline>();
    // Instantiating a component copies its object and gives back the matching component of the
    // copy, which must measure its path as the loaded one does.
    const Spline& copied = *Instantiate(loaded);
    for (const Spline* spline : {&loaded, &copied}) {
        EXPECT_NEAR(spline->Length(), 12.0f, 1e-4f);
        EXPECT_NEAR(spline->DistanceAtNode(2), 8.0f, 1e-4f);
        // The nodes lie at 0, 4, 8 and 12, so distance 6 falls halfway along the second segment,
        // at z = 6, with no sideways bend.
        const Vector3 middle = spline->SampleAtDistance(6.0f).location;
        EXPECT_NEAR(middle.z, 6.0f, 1e-4f);
        EXPECT_NEAR(glm::length(Vector3(middle.x, middle.y, 0)), 0.0f, 1e-6f);
    }
}

TEST_F(GameTypes, NodesWrittenThroughReflectReplaceAMeasuredPath) {
    Spline& spline = world.CreateObject("Track").AddComponent<Spline>(
        std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}});
    // Asking for the length first makes the spline measure the old path; without this the test
    // could not show that a stale measurement is replaced.
    ASSERT_NEAR(spline.Length(), 10.0f, 1e-4f);

    WriteField(spline, "nodes", Spline::NodeList{{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});

    // The new path has two segments of 3 along x, so its length is 6, and node rate 1 (the middle
    // node) lies at distance 3.
    EXPECT_NEAR(spline.Length(), 6.0f, 1e-4f);
    EXPECT_NEAR(spline.DistanceAtNodeRate(1.0f), 3.0f, 1e-4f);
    EXPECT_NEAR(spline.SampleAtDistance(3.0f).location.x, 3.0f, 1e-4f);
}

TEST_F(GameTypes, ShapesWrittenThroughReflectReachThePhysics) {
    GameObject& wall = world.CreateObject("Wall");
    auto& box = wall.AddComponent<BoxCollider>();
    auto& ball = world.CreateObject("Ball").AddComponent<SphereCollider>();
    ball.GetTransform().SetPosition({10, 0, 0});
    Physics& physics = world.Get<Physics>();
    const auto distanceAlongX = [&](float y) {
        RayHit hit;
        // A miss answers -1, which cannot pass for any of the expected distances.
        return physics.CastRayNearest({-20, y, 0}, {1, 0, 0}, hit) ? hit.distance : -1.0f;
    };
    // The ray starts at x = -20 and the default box reaches from -0.5 to 0.5, so it is hit after
    // 19.5.
    ASSERT_NEAR(distanceAlongX(0), 19.5f, 1e-4f);  // placements are cached from here on

    // A width of 4 puts the near face at x = -2, and -2 - (-20) = 18.
    WriteField(box, "size", Vector3(4, 1, 1));
    EXPECT_NEAR(distanceAlongX(0), 18.0f, 1e-4f);
    // No ray is cast between these two writes, so the next one must pick up both. At y = 0 it now
    // passes under the box and meets the ball, centred at x = 10 with radius 2, at x = 8: a
    // distance of 28. At y = 5 it still meets the box at -2.
    WriteField(box, "center", Vector3(0, 5, 0));
    WriteField(ball, "radius", 2.0f);
    EXPECT_NEAR(distanceAlongX(0), 28.0f, 1e-4f) << "the box moved away, the ball grew";
    EXPECT_NEAR(distanceAlongX(5), 18.0f, 1e-4f);
}

TEST_F(GameTypes, InstantiatedFollowerMovesItsOwnChild) {
    const LoadResult result = LoadContentText(world, R"({"templates": [{"name": "Runner",
      "components": [
        {"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, 5], [0, 0, 10]]}},
        {"type": "SplineFollower", "fields": {"Follower": {"ref": "body"}, "FollowOnEnable": true,
                                              "UseSpeedMode": true, "Speed": 2, "smoothRotation": false}}],
      "children": [{"name": "Body", "id": "body"}]
    }]})",
                                              "test.json");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    const GameObject& runner = *result.content.templates.front();
    const Transform& templateBody = Child(runner, "Body").GetTransform();
    // Pins down where the template's own reference leads, so that the copies can be shown to have
    // theirs redirected to their own Body.
    ASSERT_EQ(runner.GetComponent<SplineFollower>()->Follower.Get(), &templateBody);

    GameObject* a = Instantiate(runner);
    GameObject* b = Instantiate(runner, Vector3(10, 0, 0), math::Identity());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (GameObject* copy : {a, b}) {
        const SplineFollower& follower = *copy->GetComponent<SplineFollower>();
        // Had a copy kept the template's reference, it would drive the template's body and leave
        // its own where it was.
        EXPECT_EQ(follower.Follower.Get(), &Child(*copy, "Body").GetTransform());
        EXPECT_TRUE(follower.canFollow) << "FollowOnEnable found the copied follower";
    }

    // At speed 2, a step of 0.25 seconds moves each body 0.5 along z; the second copy keeps its
    // offset of 10 in x.
    world.Step(0.25f);
    const Vector3 aBody = Child(*a, "Body").GetTransform().Position();
    const Vector3 bBody = Child(*b, "Body").GetTransform().Position();
    EXPECT_NEAR(aBody.x, 0.0f, 1e-4f);
    EXPECT_NEAR(aBody.z, 0.5f, 1e-4f);
    EXPECT_NEAR(bBody.x, 10.0f, 1e-4f);
    EXPECT_NEAR(bBody.z, 0.5f, 1e-4f);
    EXPECT_EQ(templateBody.Position(), Vector3(0, 0, 0)) << "templates never run";
}

TEST_F(GameTypes, ContentValuesBelowTheSettersLimitsAreReadSafely) {
    GameObject& piece = LoadOne(R"({"objects": [{"name": "Piece", "components": [
      {"type": "MeshFracture", "fields": {"piecesCount": 0}},
      {"type": "Animation", "fields": {"clips": [{"name": "Snap", "length": 0}], "clip": "Snap"}}
    ]}]})");
    auto* fracture = piece.GetComponent<MeshFracture>();
    // A count of 0 reads back as 1, and breaking the piece then yields that single piece of
    // debris.
    EXPECT_EQ(fracture->PiecesCount(), 1);
    fracture->Fracture();
    EXPECT_EQ(fracture->Debris().pieces, 1);

    auto* animation = piece.GetComponent<Animation>();
    ASSERT_TRUE(animation->Play());
    world.Step(0.1f);
    EXPECT_FALSE(animation->IsPlaying()) << "a clip of length 0 ends at the first frame";
    EXPECT_EQ(animation->Time(), 0.0f);

    // Zero is an accepted length but a negative one is refused while loading. The whole message is
    // compared, because it must give the file, the object and the index of the clip within the
    // list.
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "Piece", "components": [
      {"type": "Animation", "fields": {"clips": [{"name": "Snap", "length": -1}]}}]}]})"),
              "test.json: objects/Piece: Animation.clips[0].length: a clip cannot have a "
              "negative length");
}

TEST_F(GameTypes, RegisteredNamesAreTheTypesOwnNames) {
    TypeRegistry& types = world.Get<TypeRegistry>();
    EXPECT_NO_THROW(types.RegisterComponent<SplineFollower>("SplineFollower"))
        << "registering the same pair again does nothing";
    // Many of these types have no header included here: they are reached only by name through the
    // registry. Each created instance must report the name it was registered under, or content and
    // objects would disagree on what the type is called.
    for (const char* name : {"BoxCollider",
                             "SphereCollider",
                             "Body",
                             "MeshFracture",
                             "MeshRenderer",
                             "Spline",
                             "Animation",
                             "Camera",
                             "VirtualCamera",
                             "CameraImpulseSource",
                             "RectTransform",
                             "CanvasGroup",
                             "Image",
                             "CircularProgressImage",
                             "TextLabel",
                             "Slider",
                             "Button",
                             "LevelManager",
                             "GameSettingsProvider",
                             "ScoreManager",
                             "GameController",
                             "SplineFollower",
                             "ObstacleBehaviour",
                             "ObstacleMoveBehaviour",
                             "PlayerBehaviour",
                             "ColoredPartBehaviour",
                             "LevelBehaviour",
                             "FinishPlayerBehaviour",
                             "FinishMultiplierComponent",
                             "UIEventsBroadcast",
                             "InputPanel",
                             "InputManager",
                             "HapticManager",
                             "CameraImpulseController",
                             "TransformPositionShifter",
                             "TransformRotationShifter",
                             "TransformScaleShifter",
                             "TransformPRSShifter",
                             "TemplateBoundedFieldInstantiator",
                             "LevelController"}) {
        const ComponentTypeInfo* info = types.FindComponent(name);
        // Stops at the first missing name, since the next line dereferences the entry.
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->create()->TypeName(), name);
    }
    // Asset types have a lookup of their own, apart from the components, but keep the same rule
    // about names.
    for (const char* name : {"GameSettings", "GameSettingsExample", "ImpulseSignalShape"}) {
        const AssetTypeInfo* info = types.FindAsset(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->create()->TypeName(), name);
    }
}

}  // namespace
}  // namespace duorun
