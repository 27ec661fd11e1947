/*
 * Copies small object trees with Instantiate and checks where references point, when hooks run,
 * where the copy stands and what a refused copy leaves behind. Most originals are built in the
 * world's template scene, where hooks stay silent, and their copies go to the active scene unless
 * a parent places them elsewhere. Hooks append lines to the world's Journal, so a test that made
 * live objects empties it before the calls it measures. The later tests change a copy by hand and
 * call Reinstate with the original to bring its state back.
 */
#include "host/content/instantiate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/test_types.h"
#include "host/core/log.h"

namespace duorun::testing {
namespace {

using ::testing::ElementsAre;

// Notes, when created, how many probes its tree holds: all of them exist before any hook runs.
class TreeWatcher : public Behaviour {
protected:
    // Passing true also counts probes on inactive objects, so the number is the whole tree's and
    // not just that of its running part. A copy whose later children were still missing when this
    // ran would report fewer.
    void OnCreate() override {
        const auto probes = GetGameObject().GetComponentsInChildren<HookProbe>(true);
        Note("TreeWatcher sees " + std::to_string(probes.size()) + " probes");
    }
};

class InstantiateTest : public ::testing::Test {
protected:
    // Instantiate makes nothing when the tree holds an unregistered component type, so
    // registration comes before any copy. TreeWatcher is local to these tests and has to be added
    // by hand next to the shared types.
    InstantiateTest() {
        RegisterTestTypes(world);
        world.Get<TypeRegistry>().RegisterComponent<TreeWatcher>("TreeWatcher");
    }

    // Components added to an object in the template scene run no hooks, so building an original
    // here leaves the journal empty.
    GameObject& Template(std::string name) {
        return world.CreateObject(std::move(name), &world.TemplateScene());
    }
    const std::vector<std::string>& Lines() { return world.Get<Journal>().lines; }

    World world;
};

TEST_F(InstantiateTest, CopiesWireToTheirOwnChildrenAndShareOutsideObjects) {
    GameObject& outside = world.CreateObject("Outside");
    auto& outsideProbe = outside.AddComponent<HookProbe>();
    auto& outsideLinker = outside.AddComponent<Linker>();

    GameObject& piece = Template("Piece");
    auto& linker = piece.AddComponent<Linker>();
    GameObject& marker = piece.CreateChild("Marker");
    marker.AddComponent<HookProbe>();
    // The references take different routes: to a child, to a component outside the tree, to the
    // root itself and, through waypoints, from inside a list element. Only the outside one keeps
    // its target in a copy.
    linker.child = &marker.GetTransform();
    linker.outside = &outsideProbe;
    linker.self = &piece;
    linker.waypoints = {{"start", {1, 2, 3}, &marker.GetTransform()}};
    const TypeRegistry& types = world.Get<TypeRegistry>();
    // Bind looks the method up by name and returns an error text, empty on success. onFire targets
    // a component inside the tree and must follow the copy; onCount targets one outside and must
    // stay put.
    ASSERT_EQ(types.Bind(linker.onFire, linker, "Respond"), "");
    ASSERT_EQ(types.Bind(linker.onCount, outsideLinker, "Count"), "");

    GameObject* a = Instantiate(piece);
    GameObject* b = Instantiate(piece);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);

    for (GameObject* copy : {a, b}) {
        auto* l = copy->GetComponent<Linker>();
        ASSERT_NE(l, nullptr);
        Transform* ownMarker = copy->GetTransform().Find("Marker");
        ASSERT_NE(ownMarker, nullptr);
        EXPECT_EQ(l->child.Get(), ownMarker);
        EXPECT_EQ(l->self.Get(), copy);
        ASSERT_EQ(l->waypoints.size(), 1u);
        EXPECT_EQ(l->waypoints[0].marker.Get(), ownMarker);
        EXPECT_EQ(l->waypoints[0].label, "start");
        EXPECT_EQ(l->outside.Get(), &outsideProbe);
        ASSERT_EQ(l->onFire.Bindings().size(), 1u);
        EXPECT_EQ(l->onFire.Bindings()[0].target.Get(), l);
        ASSERT_EQ(l->onCount.Bindings().size(), 1u);
        EXPECT_EQ(l->onCount.Bindings()[0].target.Get(), &outsideLinker);
    }
    // The template keeps its own wiring.
    EXPECT_EQ(linker.child.Get(), &marker.GetTransform());
    EXPECT_EQ(linker.onFire.Bindings()[0].target.Get(), &linker);

    // Outside and the two copies ran their probes' hooks when they were made; those lines would
    // otherwise come before the two expected here.
    world.Get<Journal>().lines.clear();
    // The copy keeps its template's name without a suffix, hence Respond Piece. The second event
    // reaches the shared linker on Outside, so the 2 lands there and not in the copy.
    a->GetComponent<Linker>()->onFire.Raise();
    a->GetComponent<Linker>()->onCount.Raise(2);
    EXPECT_THAT(Lines(), ElementsAre("Respond Piece", "Count Outside 2"));
    EXPECT_EQ(outsideLinker.count, 2);

    // Independent: destroying one copy leaves the other wired.
    world.Destroy(*a);
    world.Step(0.016f);
    auto* survivor = b->GetComponent<Linker>();
    EXPECT_EQ(survivor->child.Get(), b->GetTransform().Find("Marker"));
    EXPECT_EQ(survivor->outside.Get(), &outsideProbe);
}

TEST_F(InstantiateTest, HooksRunAfterTheWholeCopyExistsInHierarchyOrder) {
    // The tree is Root with First, Asleep and Last below it, and Grand below First. It holds five
    // probes: four that are created in a copy, one of which stays disabled, and the one on Asleep,
    // which is only counted.
    GameObject& root = Template("Root");
    root.AddComponent<TreeWatcher>();
    root.AddComponent<HookProbe>();
    root.AddComponent<Linker>().count = 5;
    GameObject& first = root.CreateChild("First");
    first.AddComponent<HookProbe>();
    GameObject& grand = first.CreateChild("Grand");
    grand.AddComponent<HookProbe>().SetEnabled(false);
    GameObject& asleep = root.CreateChild("Asleep");
    asleep.AddComponent<HookProbe>();
    asleep.SetActive(false);
    root.CreateChild("Last").AddComponent<HookProbe>();
    EXPECT_TRUE(Lines().empty()) << "templates never run hooks";

    // Hooks go depth first, with siblings in creation order, and an object's OnCreate and OnEnable
    // both run before the next object's: Root, First, Grand, Last. Grand gets OnCreate without
    // OnEnable, and Asleep leaves no line.
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // A disabled component is created but not enabled; an inactive object runs nothing.
    EXPECT_THAT(Lines(), ElementsAre("TreeWatcher sees 5 probes", "OnCreate Root", "OnEnable Root",
                                     "OnCreate First", "OnEnable First", "OnCreate Grand",
                                     "OnCreate Last", "OnEnable Last"));
    // The 5 set on the template is already in the copy when its OnCreate runs, so hooks may rely
    // on copied field values.
    EXPECT_EQ(copy->GetComponent<Linker>()->countSeenOnCreate, 5);
    EXPECT_FALSE(copy->GetTransform().Find("Asleep")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(copy->GetTransform()
                     .Find("First")
                     ->Find("Grand")
                     ->GetGameObject()
                     .GetComponent<HookProbe>()
                     ->Enabled());

    world.Get<Journal>().lines.clear();
    GameObject* shelved = Instantiate(root, &Template("Shelf").GetTransform());
    ASSERT_NE(shelved, nullptr);
    EXPECT_TRUE(Lines().empty()) << "a copy made into the template scene runs no hooks";
}

TEST_F(InstantiateTest, AnInactiveOriginalGivesAnInactiveCopy) {
    GameObject& original = world.CreateObject("Dormant");
    original.AddComponent<HookProbe>();
    original.SetActive(false);
    // Unlike a template, this original is made in the active scene, so its own hooks run before
    // SetActive; the journal is cleared to leave only what copying adds.
    world.Get<Journal>().lines.clear();

    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(Lines().empty()) << "an inactive copy runs no hooks";
}

TEST_F(InstantiateTest, PlacesTheCopyAsAsked) {
    GameObject& original = Template("Original");
    original.GetTransform().SetLocalPosition({1, 2, 3});
    original.GetTransform().SetLocalEulerAngles({0, 90, 0});
    original.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& inner = original.CreateChild("Inner");
    inner.GetTransform().SetLocalPosition({0, 0, 1});

    GameObject& holder = world.CreateObject("Holder");
    holder.GetTransform().SetLocalPosition({10, 0, 0});
    holder.GetTransform().SetLocalEulerAngles({0, 180, 0});
    Transform* parent = &holder.GetTransform();

    struct Case {
        const char* name;
        GameObject* copy;
        Vector3 worldPosition;
        Transform* parent;
    };
    // The half turn about y sends (1, 2, 3) to (-1, 2, -3), and the holder's position moves that
    // to (9, 2, -3).
    const Vector3 underHolder = parent->TransformPoint({1, 2, 3});
    // The copies are made here, in the order listed, and the checks after the loop pick rows by
    // index: 0 at the root, 1 local, 2 world, 4 posed under a parent. A new row belongs at the
    // end.
    const Case cases[] = {
        {"at the root", Instantiate(original), {1, 2, 3}, nullptr},
        {"local placement under a parent", Instantiate(original, parent, false), underHolder,
         parent},
        {"world placement under a parent", Instantiate(original, parent, true), {1, 2, 3}, parent},
        {"posed",
         Instantiate(original, Vector3{5, 0, 0}, math::Euler(0, 45, 0)),
         {5, 0, 0},
         nullptr},
        {"posed under a parent",
         Instantiate(original, Vector3{5, 0, 0}, math::Euler(0, 45, 0), parent),
         {5, 0, 0},
         parent},
        {"an inner object at its world placement", Instantiate(inner),
         original.GetTransform().TransformPoint({0, 0, 1}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.copy, nullptr);
        const Transform& t = c.copy->GetTransform();
        EXPECT_EQ(t.Parent(), c.parent);
        EXPECT_EQ(&c.copy->GetScene(), &world.ActiveScene());
        EXPECT_NEAR(glm::distance(t.Position(), c.worldPosition), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(
        math::Angle(cases[0].copy->GetTransform().Rotation(), original.GetTransform().Rotation()),
        0.0f, 1e-3f);
    // Kept world placement has to undo Holder's half turn, so the world rotation still equals
    // Original's 90 degrees.
    EXPECT_NEAR(
        math::Angle(cases[2].copy->GetTransform().Rotation(), original.GetTransform().Rotation()),
        0.0f, 1e-3f);
    // A given pose is in world space even with a parent: 45 degrees here, not 45 on top of
    // Holder's 180.
    EXPECT_NEAR(math::Angle(cases[4].copy->GetTransform().Rotation(), math::Euler(0, 45, 0)), 0.0f,
                1e-3f);
    EXPECT_EQ(cases[1].copy->GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(glm::distance(cases[2].copy->GetTransform().LossyScale(), Vector3(2, 2, 2)), 0.0f,
                1e-4f);
}

// With the world placement kept, an inner object's copy keeps the size it had in the world,
// its original's scaled parent included, under a parent scaled otherwise.
TEST_F(InstantiateTest, AWorldPlacedCopyOfAnInnerObjectKeepsItsWorldScale) {
    GameObject& original = Template("Original");
    original.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& inner = original.CreateChild("Inner");
    inner.GetTransform().SetLocalScale({1, 3, 1});
    GameObject& holder = world.CreateObject("Holder");
    holder.GetTransform().SetLocalScale({4, 4, 4});
    GameObject* copy = Instantiate(inner, &holder.GetTransform(), true);
    ASSERT_NE(copy, nullptr);
    // In the world Inner measures (1, 3, 1) times 2, that is (2, 6, 2). Holder multiplies by 4, so
    // the copy's local scale has to become (2, 6, 2) / 4 = (0.5, 1.5, 0.5).
    EXPECT_NEAR(glm::distance(copy->GetTransform().LossyScale(), Vector3(2, 6, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(copy->GetTransform().LocalScale(), Vector3(0.5f, 1.5f, 0.5f)), 0.0f,
                1e-4f);
}

TEST_F(InstantiateTest, CopyingAComponentReturnsItsCounterpart) {
    GameObject& root = Template("Root");
    auto& linker = root.AddComponent<Linker>();
    GameObject& child = root.CreateChild("Child");
    auto& probe = child.AddComponent<HookProbe>();
    probe.value = 9;

    // Given a component, Instantiate copies the whole object it sits on and returns the matching
    // component, from which the copy's object is reached.
    Linker* linkerCopy = Instantiate(linker);
    ASSERT_NE(linkerCopy, nullptr);
    EXPECT_NE(linkerCopy, &linker);
    EXPECT_EQ(linkerCopy->GetGameObject().Name(), "Root");

    // Only the component's own object and its children are copied.
    HookProbe* probeCopy = Instantiate(probe, Vector3{0, 1, 0}, math::Identity());
    ASSERT_NE(probeCopy, nullptr);
    EXPECT_EQ(probeCopy->GetGameObject().Name(), "Child");
    EXPECT_EQ(probeCopy->GetGameObject().Parent(), nullptr);
    EXPECT_EQ(probeCopy->value, 9);
}

TEST_F(InstantiateTest, AnUnregisteredComponentMakesNothing) {
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    GameObject& broken = Template("Broken");
    broken.AddComponent<HookProbe>();
    // The bad component sits on a child, below a root whose own component is fine, so a copy made
    // step by step without cleaning up would leave objects behind.
    broken.CreateChild("Part").AddComponent<Unregistered>();
    const std::size_t before = world.LiveObjectCount();

    EXPECT_EQ(Instantiate(broken), nullptr);
    EXPECT_EQ(world.LiveObjectCount(), before);
    EXPECT_TRUE(world.ActiveScene().Roots().empty());
    EXPECT_TRUE(sink->Contains(LogLevel::Error,
                               "cannot instantiate \"Broken\": component type Component of "
                               "\"Broken/Part\" is not registered"));
}

// Reinstate points the copy's references back into its own tree, its own root object as well,
// and leaves references to objects outside both trees, made before or after the template,
// where they were.
TEST_F(InstantiateTest, ReinstatePointsReferencesBackIntoTheCopy) {
    GameObject& piece = Template("Piece");
    auto& linker = piece.AddComponent<Linker>();
    GameObject& marker = piece.CreateChild("Marker");
    linker.child = &marker.GetTransform();
    linker.self = &piece;
    GameObject& later = world.CreateObject("Later");
    linker.outside = &later.AddComponent<HookProbe>();

    GameObject* copy = Instantiate(piece);
    ASSERT_NE(copy, nullptr);
    auto& mine = *copy->GetComponent<Linker>();
    EXPECT_EQ(mine.outside.Get(), later.GetComponent<HookProbe>());
    // Two references are cleared and self is sent to an object outside the copy. Reinstate takes
    // the original first and the copy second, and has to mend all three.
    mine.child = nullptr;
    mine.self = &later;
    mine.outside = nullptr;
    ASSERT_TRUE(Reinstate(piece, *copy));
    EXPECT_EQ(mine.child.Get(), copy->GetTransform().Find("Marker"));
    EXPECT_EQ(mine.self.Get(), copy);
    EXPECT_EQ(mine.outside.Get(), later.GetComponent<HookProbe>());
}

// A reference to an object outside the copied tree stays on that object, even when that object
// was itself copied earlier: only what this copy made is mapped.
TEST_F(InstantiateTest, AnOutsideObjectCopiedEarlierIsStillTheOneReferenced) {
    GameObject& outside = world.CreateObject("Outside");
    auto& probe = outside.AddComponent<HookProbe>();
    // If mappings outlived this call, the copy of Piece below would refer to this copy's probe
    // instead of the original one.
    GameObject* outsideCopy = Instantiate(outside);
    ASSERT_NE(outsideCopy, nullptr);

    GameObject& piece = Template("Piece");
    piece.AddComponent<Linker>().outside = &probe;
    GameObject* copy = Instantiate(piece);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Linker>()->outside.Get(), &probe);
}

// A reference to a component inside the tree points again at the copy's own after reinstating.
TEST_F(InstantiateTest, ReinstatePointsComponentReferencesBackIntoTheCopy) {
    GameObject& piece = Template("Piece");
    auto& linker = piece.AddComponent<Linker>();
    linker.outside = &piece.CreateChild("Marker").AddComponent<HookProbe>();
    GameObject* copy = Instantiate(piece);
    ASSERT_NE(copy, nullptr);
    HookProbe* own = copy->GetTransform().Child(0).GetGameObject().GetComponent<HookProbe>();
    auto& mine = *copy->GetComponent<Linker>();
    EXPECT_EQ(mine.outside.Get(), own);
    mine.outside = nullptr;
    ASSERT_TRUE(Reinstate(piece, *copy));
    EXPECT_EQ(mine.outside.Get(), own);
}

// Reinstating puts back the tags and the active flags below the root as the copy had them.
TEST_F(InstantiateTest, ReinstatePutsBackTagsAndActiveFlags) {
    GameObject& piece = Template("Piece");
    piece.SetTag("Obstacle");
    GameObject& marker = piece.CreateChild("Marker");
    marker.SetTag("Marker");
    GameObject* copy = Instantiate(piece);
    ASSERT_NE(copy, nullptr);
    GameObject& copyMarker = copy->GetTransform().Child(0).GetGameObject();
    EXPECT_EQ(copy->Tag(), "Obstacle");
    EXPECT_EQ(copyMarker.Tag(), "Marker");

    // Both tags and the child's flag are changed first, so none of the checks can pass merely
    // because a value was left alone.
    copy->SetTag("Used");
    copyMarker.SetTag("Used");
    copyMarker.SetActive(false);
    ASSERT_TRUE(Reinstate(piece, *copy));
    EXPECT_EQ(copy->Tag(), "Obstacle");
    EXPECT_EQ(copyMarker.Tag(), "Marker");
    EXPECT_TRUE(copyMarker.ActiveSelf());
}

}  // namespace
}  // namespace duorun::testing
