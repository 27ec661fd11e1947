/*
 * Checks what a World promises about the life of its objects: the order of their hooks,
 * destruction, scenes, transforms, lookups and quitting. Typically a test builds a small tree,
 * gives its objects a Recorder that writes each hook into a journal, runs Step and compares the
 * journal with the full expected list, so a hook that is missing, extra or out of turn fails.
 * Clearing the journal between steps limits a check to what came after. Callbacks on the Recorder
 * let a test change the world from inside a hook, where the lists being walked are easiest to
 * upset.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Writes every hook it gets to a shared journal as "<name>.<hook>".
class Recorder : public Behaviour {
public:
    // With an empty name the object's own name is read at each hook. A name given here tells apart
    // several recorders on one object, or on objects that share a name.
    explicit Recorder(std::vector<std::string>& journal, std::string name = "")
        : journal_(journal), name_(std::move(name)) {}

    // A callback runs after its hook is in the journal, so whatever it sets off is listed behind
    // the hook that caused it. One that is not set is skipped.
    std::function<void()> onUpdate;
    std::function<void()> onCreate;
    std::function<void()> onDisable;
    std::function<void()> onDestroy;

protected:
    void OnCreate() override {
        Note("create");
        if (onCreate) onCreate();
    }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        Note("update");
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override {
        Note("disable");
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        Note("destroy");
        if (onDestroy) onDestroy();
    }
    void OnQuit() override { Note("quit"); }

private:
    void Note(const char* hook) {
        journal_.push_back((name_.empty() ? Name() : name_) + "." + hook);
    }
    std::vector<std::string>& journal_;
    std::string name_;
};

using Journal = std::vector<std::string>;

TEST(Lifecycle, TreeBuiltInactiveRunsHooksInHierarchyOrderOnActivation) {
    World world;
    Journal j;
    GameObject& root = world.CreateObject("root");
    root.SetActive(false);
    root.AddComponent<Recorder>(j);
    GameObject& a = root.CreateChild("a");
    a.AddComponent<Recorder>(j, "a1");
    a.AddComponent<Recorder>(j, "a2");
    root.CreateChild("b").AddComponent<Recorder>(j);
    // switching a component off and on again while its object is inactive runs none either
    Recorder& late = a.AddComponent<Recorder>(j, "a3");
    late.SetEnabled(false);
    late.SetEnabled(true);
    EXPECT_TRUE(j.empty()) << "an inactive tree runs no hooks";

    // Activation runs the hooks at once, without a Step. They go component by component, create
    // directly followed by enable, an object's own components first and then its children in
    // order.
    root.SetActive(true);
    EXPECT_EQ(j, (Journal{"root.create", "root.enable", "a1.create", "a1.enable", "a2.create",
                          "a2.enable", "a3.create", "a3.enable", "b.create", "b.enable"}));

    j.clear();
    world.Step(0.1f);
    // Within a frame the order is by phase instead: all the starts, then all the updates, then all
    // the late updates, each phase in the order in which the behaviours were enabled.
    EXPECT_EQ(j, (Journal{"root.start", "a1.start", "a2.start", "a3.start", "b.start",
                          "root.update", "a1.update", "a2.update", "a3.update", "b.update",
                          "root.late", "a1.late", "a2.late", "a3.late", "b.late"}));
}

TEST(Lifecycle, ObjectAddedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    World world;
    Journal j;
    Recorder& spawner = world.CreateObject("spawner").AddComponent<Recorder>(j);
    bool spawned = false;
    spawner.onUpdate = [&] {
        // Spawns only once, or the second Step would add another object and its hooks to the
        // journal.
        if (spawned) return;
        spawned = true;
        world.CreateObject("late").AddComponent<Recorder>(j);
    };
    world.Step(0.1f);
    // Create and enable of the new object run inside AddComponent, in the middle of the update
    // phase. It has neither start nor late update in this frame, although the late phase was still
    // to come.
    EXPECT_EQ(j, (Journal{"spawner.create", "spawner.enable", "spawner.start", "spawner.update",
                          "late.create", "late.enable", "spawner.late"}));
    j.clear();
    world.Step(0.1f);
    // Starts come before the updates of the frame, so the newcomer's start is ahead of the
    // spawner's update, while its own update keeps its place behind.
    EXPECT_EQ(
        j, (Journal{"late.start", "spawner.update", "late.update", "spawner.late", "late.late"}));
}

TEST(Lifecycle, LookupFromACreationHookFindsObjectsWhoseHooksAreStillToCome) {
    World world;
    Journal j;
    GameObject& root = world.CreateObject("root");
    root.SetActive(false);
    Recorder& first = root.CreateChild("first").AddComponent<Recorder>(j);
    GameObject& second = root.CreateChild("second");
    second.AddComponent<Recorder>(j);
    GameObject* found = nullptr;
    // This runs while the tree is being activated, after first's create and before any hook of
    // second. The lookup must therefore not depend on an object's hooks having run.
    first.onCreate = [&] { found = world.FindObjectByName("second"); };
    root.SetActive(true);
    EXPECT_EQ(found, &second);
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    World world;
    Journal j;
    GameObject& o = world.CreateObject("o");
    o.SetActive(false);
    Recorder& r = o.AddComponent<Recorder>(j);
    r.SetEnabled(false);
    o.SetActive(true);
    world.Step(0.1f);
    // Create belongs to the activation of the object and runs even for a component that is
    // switched off. Enable, start and the frame hooks wait for the component's own switch.
    EXPECT_EQ(j, (Journal{"o.create"}));
    r.SetEnabled(true);
    world.Step(0.1f);
    // Enable runs directly in SetEnabled, and the Step that follows brings the start that was held
    // back.
    EXPECT_EQ(j, (Journal{"o.create", "o.enable", "o.start", "o.update", "o.late"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheTreeAndStopsItsFrameHooks) {
    World world;
    Journal j;
    GameObject& root = world.CreateObject("root");
    root.CreateChild("child").AddComponent<Recorder>(j);
    world.Step(0.1f);
    j.clear();
    root.SetActive(false);
    world.Step(0.1f);
    // The disable comes from SetActive itself, and the Step after it adds nothing. The parent
    // carries no recorder, so the child's hook shows that the switch reaches down the tree.
    EXPECT_EQ(j, (Journal{"child.disable"}));
    j.clear();
    root.SetActive(true);
    EXPECT_EQ(j, (Journal{"child.enable"})) << "creation runs once";
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    World world;
    Journal j;
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& o = world.CreateObject("o");
    o.AddComponent<Recorder>(j);
    j.clear();
    // The object itself is never switched off. Moving it below an inactive parent is enough to
    // make it inactive in the hierarchy, and SetParent runs the disable hook before it returns.
    o.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_EQ(j, (Journal{"o.disable"}));
    EXPECT_FALSE(o.ActiveInHierarchy());
}

TEST(Destruction, ObjectStaysReadableUntilTheEndOfTheFrame) {
    World world;
    Journal j;
    GameObject& victim = world.CreateObject("victim");
    Recorder& child = victim.CreateChild("child").AddComponent<Recorder>(j);
    Ref<GameObject> ref(&victim);
    Ref<Recorder> childRef(&child);
    bool readableInFrame = false;
    Recorder& killer = world.CreateObject("killer").AddComponent<Recorder>(j);
    // Destroy only asks for the end. For the rest of the frame the object, its name and its
    // child's component can still be read through their refs, and after the Step both refs read as
    // empty.
    killer.onUpdate = [&] {
        if (!ref) return;
        world.Destroy(ref.Get());
        readableInFrame = ref && ref->Name() == "victim" && childRef;
    };
    world.Step(0.1f);
    EXPECT_TRUE(readableInFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "destroying an object destroys its children";
    // This check comes first because the comparison below needs a destroy entry to mean anything.
    // If the disable were missing, its position would be the end of the journal and the comparison
    // would fail.
    EXPECT_NE(std::find(j.begin(), j.end(), "child.destroy"), j.end());
    const auto disable = std::find(j.begin(), j.end(), "child.disable");
    EXPECT_LT(disable - j.begin(), std::find(j.begin(), j.end(), "child.destroy") - j.begin());
}

TEST(Destruction, AskingForNothingOrTwiceForTheSameIsHarmless) {
    World world;
    Journal j;
    // A null pointer and an empty ref are both accepted and do nothing.
    world.Destroy(static_cast<Object*>(nullptr));
    world.Destroy(Ref<GameObject>());
    GameObject& o = world.CreateObject("o");
    o.AddComponent<Recorder>(j);
    world.Step(0.1f);
    j.clear();
    world.Destroy(o);
    world.Destroy(o);
    world.Step(0.1f);
    // The object asked for before the Step still gets that frame's update and late update. It goes
    // at the end of the frame, with one disable and one destroy for the two requests.
    EXPECT_EQ(j, (Journal{"o.update", "o.late", "o.disable", "o.destroy"}));
    EXPECT_EQ(world.LiveObjectCount(), 0u);
}

// Counts as a UI element of its object's tree.
class UiPart : public Behaviour {
public:
    UiPart() { CountAsUiElement(); }
};

TEST(Destruction, ADestroyedUiComponentOrObjectIsNoLongerCountedAbove) {
    {
        World world;
        GameObject& root = world.CreateObject("root");
        GameObject& child = root.CreateChild("child");
        UiPart& part = child.AddComponent<UiPart>();
        child.AddComponent<UiPart>();
        // The count at root takes in everything below it, so the two parts on the child show up
        // here. Destroying one of them has to lower the count at the child and at each object
        // above it.
        EXPECT_EQ(root.UiElementsAtAndBelow(), 2u);
        world.Destroy(part);
        world.Step(0.1f);
        EXPECT_EQ(root.UiElementsAtAndBelow(), 1u);
        EXPECT_EQ(child.UiElementsAtAndBelow(), 1u);
    }
    {
        // The whole object goes, with a counted grandchild below it.
        World world;
        GameObject& root = world.CreateObject("root");
        root.AddComponent<UiPart>();
        GameObject& child = root.CreateChild("child");
        child.AddComponent<UiPart>();
        child.CreateChild("grandchild").AddComponent<UiPart>();
        EXPECT_EQ(root.UiElementsAtAndBelow(), 3u);
        world.Destroy(child);
        world.Step(0.1f);
        // Of the three only root's own part is left: the parts of the child and of the grandchild
        // both have to be taken off the count.
        EXPECT_EQ(root.UiElementsAtAndBelow(), 1u);
    }
}

TEST(Destruction, AComponentAloneCanBeDestroyed) {
    World world;
    Journal j;
    GameObject& o = world.CreateObject("o");
    Ref<Recorder> r(&o.AddComponent<Recorder>(j));
    world.Destroy(r.Get());
    world.Step(0.1f);
    EXPECT_FALSE(r);
    // Zero although the object still has its transform, so the list holds only the components that
    // were added.
    EXPECT_EQ(o.Components().size(), 0u);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST(Destruction, ASlotReusedByANewObjectDoesNotReviveAnOldRef) {
    World world;
    Ref<GameObject> old(&world.CreateObject("old"));
    world.Destroy(old.Get());
    world.Step(0.1f);
    world.CreateObject("new");
    // The new object is created to give the world the chance to use the freed slot again. The old
    // ref must still read as empty and not as the new object, while WasSet goes on saying that it
    // once pointed somewhere.
    EXPECT_FALSE(old);
    EXPECT_TRUE(old.WasSet());
}

// Hooks of a dying object that add to it: what they add goes with it, never left in the frame
// list once its memory is gone (the next frames would walk freed memory).
TEST(Destruction, WhatTheDyingObjectsHooksAddGoesWithIt) {
    // One way for a dying object's hook to bring something to life. The functions are plain
    // pointers that capture nothing, so they reach the tree through the root they are given.
    struct Case {
        const char* name;
        // runs inside the dying root's disable (or destroy) hook
        void (*grow)(GameObject& root, Journal& j);
        bool inDestroyHook;
    };
    const Case cases[] = {
        {"a child created while disabling",
         [](GameObject& root, Journal& j) { root.CreateChild("grown").AddComponent<Recorder>(j); },
         false},
        {"a component added while being destroyed",
         [](GameObject& root, Journal& j) { root.AddComponent<Recorder>(j, "grown"); }, true},
        {"an inactive child re-activated while disabling",
         [](GameObject& root, Journal&) {
             root.GetTransform().Find("grown")->GetGameObject().SetActive(true);
         },
         false},
        {"a disabled behaviour re-enabled while being destroyed",
         [](GameObject& root, Journal&) {
             root.GetTransform()
                 .Find("sleeper")
                 ->GetGameObject()
                 .GetComponent<Recorder>()
                 ->SetEnabled(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Journal j;
        GameObject& root = world.CreateObject("root");
        Recorder& hooks = root.AddComponent<Recorder>(j);
        // The same tree is built for each case: a child that is switched off and one whose
        // behaviour is disabled, each waiting for the case that wakes it.
        GameObject& hidden = root.CreateChild("grown");
        hidden.AddComponent<Recorder>(j);
        hidden.SetActive(false);
        root.CreateChild("sleeper").AddComponent<Recorder>(j).SetEnabled(false);
        (c.inDestroyHook ? hooks.onDestroy : hooks.onDisable) = [&] { c.grow(root, j); };
        world.Step(0.1f);
        world.Destroy(root);
        world.Step(0.1f);
        // One Step after the request nothing is alive, neither the tree nor what the hook added or
        // woke.
        EXPECT_EQ(world.LiveObjectCount(), 0u);
        j.clear();
        // Two more frames with one new object. Anything left in the frame lists would show here as
        // a foreign entry in the journal, or as a read of freed memory.
        world.CreateObject("after").AddComponent<Recorder>(j);
        world.Step(0.1f);
        world.Step(0.1f);
        EXPECT_EQ(j, (Journal{"after.create", "after.enable", "after.start", "after.update",
                              "after.late", "after.update", "after.late"}));
    }
}

TEST(Destruction, AnObjectMovedIntoADyingTreeByAHookIsDisabledThenDestroyed) {
    World world;
    Journal j;
    GameObject& root = world.CreateObject("root");
    Recorder& hooks = root.AddComponent<Recorder>(j);
    GameObject& stray = world.CreateObject("stray");
    stray.AddComponent<Recorder>(j);
    Ref<GameObject> strayRef(&stray);
    // The stray was never asked to go. It is moved below root after root's own destroy hook has
    // begun, so the destruction has to look again for children that arrived late.
    hooks.onDestroy = [&] { stray.GetTransform().SetParent(&root.GetTransform()); };
    world.Step(0.1f);
    world.Destroy(root);
    world.Step(0.1f);
    EXPECT_FALSE(strayRef);
    // The last four entries are read from the end backwards, which needs at least four. The
    // entries of the frame itself stand before them.
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(Journal(j.end() - 4, j.end()),
              (Journal{"root.disable", "root.destroy", "stray.disable", "stray.destroy"}));
    world.Step(0.1f);
}

TEST(Unloading, HooksThatCreateOrMoveRootsLeaveNothingListedBehind) {
    World world;
    Journal j;
    Scene& level = world.CreateScene("Level");
    world.SetActiveScene(level);
    GameObject& first = world.CreateObject("first", &level);
    Recorder& hooks = first.AddComponent<Recorder>(j);
    // The extra roots make the scene's list long enough for the hook to change it while unloading
    // is under way. filler7, the last of them, is taken out of the list by that hook.
    for (int i = 0; i < 8; ++i)
        world.CreateObject("filler" + std::to_string(i), &level).AddComponent<Recorder>(j);
    Ref<GameObject> spawned, kept, doomed;
    hooks.onDisable = [&] {
        // Lands in the scene that becomes active, not in the one going away.
        spawned = &world.CreateObject("spawned");
        spawned->AddComponent<Recorder>(j);
        // KeepAlive called from within the unloading still saves the object, while one created in
        // the scene that is going away, as doomed is, goes with it.
        kept = world.FindObjectByName("filler7");
        world.KeepAlive(*kept);
        doomed = &world.CreateObject("doomed", &level);
        doomed->AddComponent<Recorder>(j);
    };
    world.Step(0.1f);
    world.UnloadSceneNow(level);
    // The level was the active scene, so unloading it makes another scene active. This has
    // happened by the time the disable hooks run, as the scene of spawned shows.
    EXPECT_NE(&world.ActiveScene(), &level);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(&spawned->GetScene(), &world.ActiveScene());
    ASSERT_TRUE(kept);
    EXPECT_EQ(&kept->GetScene(), &world.KeepAliveScene());
    EXPECT_FALSE(doomed);
    j.clear();
    world.Step(0.1f);
    // filler7 has had its start in the Step before the unloading, so it only goes on updating.
    // spawned is new and gets its start first, and nothing of first, the other fillers or doomed
    // is heard again.
    EXPECT_EQ(j, (Journal{"spawned.start", "filler7.update", "spawned.update", "filler7.late",
                          "spawned.late"}));
}

// Scenes are found by name or build index among the regular ones only; the loaded ones are
// listed in load order, a scene still being built among them once it is finished.
TEST(Scenes, AreFoundByNameOrBuildIndexAndListedInLoadOrder) {
    World world;
    Scene& first = world.CreateScene("Level 1", 1);
    Scene& second = world.CreateScene("Level 2", 2);
    // The false marks the scene as still being built. It can be found by name already, but it is
    // neither listed as loaded nor able to become active until FinishSceneLoad.
    Scene& building = world.CreateScene("Level 3", 3, false);
    EXPECT_EQ(world.FindScene("Level 2"), &second);
    EXPECT_EQ(world.FindScene("Level 1"), &first);
    EXPECT_EQ(world.FindScene("Level 3"), &building);
    EXPECT_EQ(world.FindScene("Level"), nullptr);
    EXPECT_EQ(world.FindScene("KeepAlive"), nullptr) << "the keep-alive set is no scene to find";
    EXPECT_EQ(world.FindScene("Templates"), nullptr);
    EXPECT_EQ(world.FindSceneByBuildIndex(2), &second);
    EXPECT_EQ(world.FindSceneByBuildIndex(1), &first);
    EXPECT_EQ(world.FindSceneByBuildIndex(7), nullptr);
    // A world starts with one scene that is already active, and this is the one that comes first
    // in the load order.
    Scene& main = world.ActiveScene();
    EXPECT_EQ(main.BuildIndex(), -1) << "the first scene is none of the build's";
    EXPECT_EQ(world.FindSceneByBuildIndex(0), nullptr);
    EXPECT_EQ(world.LoadedScenes(), (std::vector<Scene*>{&main, &first, &second}));
    world.SetActiveScene(building);
    EXPECT_EQ(&world.ActiveScene(), &main) << "a scene still being built cannot be active";
    // The keep-alive set is refused as the active scene without an error, like the scene being
    // built, and main stays active.
    world.SetActiveScene(world.KeepAliveScene());
    EXPECT_EQ(&world.ActiveScene(), &main);
    world.FinishSceneLoad(building);
    EXPECT_EQ(world.LoadedScenes(), (std::vector<Scene*>{&main, &first, &second, &building}));
    world.UnloadSceneNow(first);
    EXPECT_EQ(world.FindScene("Level 1"), nullptr);
    EXPECT_EQ(world.LoadedScenes(), (std::vector<Scene*>{&main, &second, &building}));
    // With the last loaded scene gone, objects made from then on land in a new empty one.
    for (Scene* s : {&main, &second, &building}) world.UnloadSceneNow(*s);
    ASSERT_EQ(world.LoadedScenes().size(), 1u);
    Scene& fresh = *world.LoadedScenes().front();
    EXPECT_EQ(&world.ActiveScene(), &fresh);
    EXPECT_EQ(fresh.Name(), "Main");
    EXPECT_EQ(&world.CreateObject("new").GetScene(), &fresh);
}

// A disable hook that unloads the object's own scene: the object goes with its scene, each of
// its components disabled and destroyed once, in turn, and the rest of switching it off dropped.
TEST(Unloading, ADisableHookMayUnloadItsOwnObjectsScene) {
    World world;
    Journal j;
    Scene& level = world.CreateScene("Level");
    GameObject& o = world.CreateObject("o", &level);
    Recorder& a = o.AddComponent<Recorder>(j, "a");
    o.AddComponent<Recorder>(j, "b");
    o.AddComponent<Recorder>(j, "c");
    world.Step(0.1f);
    a.onDisable = [&] { world.UnloadSceneNow(level); };
    j.clear();
    // a's hook unloads the scene in the middle of this call, so the object and its components are
    // gone when control comes back from the hook. SetActive has to stop there: going on to b would
    // use freed memory and run its disable a second time.
    o.SetActive(false);
    EXPECT_EQ(
        j, (Journal{"a.disable", "a.destroy", "b.disable", "b.destroy", "c.disable", "c.destroy"}));
    EXPECT_EQ(world.LiveObjectCount(), 0u);
}

TEST(KeepAlive, KeptObjectsSurviveUnloadingTheirScene) {
    World world;
    Scene& level = world.CreateScene("Level");
    GameObject& kept = world.CreateObject("kept", &level);
    GameObject& gone = world.CreateObject("gone", &level);
    Ref<GameObject> keptRef(&kept), goneRef(&gone);
    // Moves the object out of its scene into the keep-alive set, so the unloading that follows no
    // longer reaches it.
    world.KeepAlive(kept);
    world.UnloadSceneNow(level);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(&keptRef->GetScene(), &world.KeepAliveScene());
    // The keep-alive and template sets are no scenes to unload.
    GameObject& shape = world.CreateObject("shape", &world.TemplateScene());
    Ref<GameObject> shapeRef(&shape);
    world.UnloadSceneNow(world.KeepAliveScene());
    world.UnloadSceneNow(world.TemplateScene());
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(shapeRef);
    EXPECT_TRUE(keptRef->ActiveInHierarchy());
}

TEST(Unloading, AHookUnloadingItsOwnSceneAgainChangesNothing) {
    World world;
    Journal j;
    Scene& level = world.CreateScene("Level");
    Recorder& hooks = world.CreateObject("o", &level).AddComponent<Recorder>(j);
    world.CreateObject("other", &level).AddComponent<Recorder>(j);
    // Both hooks ask for the unloading that is already running. The inner calls must return
    // without effect, or the objects would be disabled and destroyed twice.
    hooks.onDisable = [&] { world.UnloadSceneNow(level); };
    hooks.onDestroy = [&] { world.UnloadSceneNow(level); };
    world.Step(0.1f);
    j.clear();
    world.UnloadSceneNow(level);
    // In a plain unloading all the disables come before the first destroy, so during its disable
    // hook an object can still find the others of its scene.
    EXPECT_EQ(j, (Journal{"o.disable", "other.disable", "o.destroy", "other.destroy"}));
    EXPECT_EQ(world.FindScene("Level"), nullptr);
    EXPECT_EQ(world.LiveObjectCount(), 0u);
}

TEST(Transform, ParentingKeepsOrResetsWorldPlacement) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(math::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});

    GameObject& kept = world.CreateObject("kept");
    kept.GetTransform().SetPosition({1, 2, 3});
    // With true the local values are worked out anew. The offset from the parent is (-9, 2, 3),
    // turning it back by 90 degrees gives (-3, 2, -9), and dividing by the scale of 2 leaves a
    // local position of (-1.5, 1, -4.5).
    kept.GetTransform().SetParent(&parent.GetTransform(), true);
    const Vector3 p = kept.GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);

    GameObject& reset = world.CreateObject("reset");
    reset.GetTransform().SetLocalPosition({1, 0, 0});
    // With false the local values stay as they are and the world position follows from the new
    // parent.
    reset.GetTransform().SetParent(&parent.GetTransform(), false);
    EXPECT_EQ(reset.GetTransform().LocalPosition(), Vector3(1, 0, 0));
    // One unit along the parent's X, which the 90 degree turn points along -Z, scaled by 2.
    const Vector3 q = reset.GetTransform().Position();
    EXPECT_NEAR(q.x, 10, 1e-4);
    EXPECT_NEAR(q.z, -2, 1e-4);
}

// World placements are kept between reads; whatever changes a transform or one above it must
// show in the next read, however deep.
TEST(Transform, ReadsAfterAChangeAboveSeeTheChange) {
    // A change to make on top, two levels above the leaf that is read. The second transform is
    // there for the case that needs a new parent.
    struct Case {
        const char* change;
        std::function<void(Transform& top, Transform& other)> apply;
    };
    const std::vector<Case> cases = {
        {"local position",
         [](Transform& t, Transform&) {
             t.SetLocalPosition({4, 5, 6});
         }},
        {"local rotation",
         [](Transform& t, Transform&) {
             t.SetLocalEulerAngles({0, 45, 10});
         }},
        {"local scale",
         [](Transform& t, Transform&) {
             t.SetLocalScale({2, 1, 3});
         }},
        {"world position",
         [](Transform& t, Transform&) {
             t.SetPosition({-3, 0, 8});
         }},
        {"world rotation", [](Transform& t, Transform&) { t.SetRotation(math::Euler(30, 0, 0)); }},
        {"new parent", [](Transform& t, Transform& other) { t.SetParent(&other, false); }},
        {"fields written",
         [](Transform& t, Transform&) {
             // Writes the position through the pointer it is handed, as a loader of fields would,
             // with no setter called. Reflect therefore has to see to it that kept placements are
             // not used afterwards.
             struct Writer : Fields {
                 void Field(std::string_view name, void* value, const FieldType&) override {
                     if (name == "localPosition") *static_cast<Vector3*>(value) = {7, 7, 7};
                 }
             } writer;
             t.Reflect(writer);
         }},
    };
    // A reader that kept only a rotation must hear of a turn above as well as one that kept both.
    for (const Case& c : cases)
        for (bool readPositionFirst : {true, false}) {
            SCOPED_TRACE(readPositionFirst ? "position and rotation read" : "only rotation read");
            World world;
            Transform& other = world.CreateObject("other").GetTransform();
            other.SetLocalPosition({0, 100, 0});
            Transform& top = world.CreateObject("top").GetTransform();
            Transform& middle = top.GetGameObject().CreateChild("middle").GetTransform();
            middle.SetLocalPosition({1, 0, 0});
            middle.SetLocalEulerAngles({0, 90, 0});
            Transform& leaf = middle.GetGameObject().CreateChild("leaf").GetTransform();
            leaf.SetLocalPosition({0, 0, 2});
            // The reads before the change are what fills the kept placements. Without them nothing
            // old could turn up after it.
            if (readPositionFirst) (void)leaf.Position();
            (void)leaf.Rotation();
            c.apply(top, other);
            // The expected rotation is multiplied together from the parents by hand. The dot
            // product is taken without its sign because q and -q are the same rotation.
            const Quaternion r = leaf.Rotation();
            const Quaternion fromParents =
                glm::normalize(top.Rotation() * middle.LocalRotation() * leaf.LocalRotation());
            EXPECT_NEAR(std::fabs(glm::dot(r, fromParents)), 1.0f, 1e-5) << c.change;
            const Matrix4 m = leaf.LocalToWorldMatrix();
            // The fourth column of the matrix is the position, so the matrix and Position() have
            // to agree after the change.
            const Vector3 expected(m[3]);
            const Vector3 p = leaf.Position();
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(p[axis], expected[axis], 1e-4) << c.change;
        }
}

TEST(Transform, SiblingOrderHoldsThroughRemovalsAtEitherEndAndInTheMiddle) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& other = world.CreateObject("other");
    std::vector<GameObject*> kids;
    // Forty children named by their number, so that the list of names shows both who is left and
    // in which order.
    for (int i = 0; i < 40; ++i) kids.push_back(&parent.CreateChild(std::to_string(i)));
    auto names = [&] {
        std::string out;
        for (const auto& c : parent.Children()) out += c->Name() + " ";
        return out;
    };
    // Setting the parent it already has changes nothing, its place included.
    kids[3]->GetTransform().SetParent(&parent.GetTransform());
    EXPECT_EQ(kids[3]->GetTransform().SiblingIndex(), 3);
    // Takes the first twenty from the front one after another. With 39 from the end and 25 from
    // the middle gone as well, 40 - 22 = 18 children are left.
    for (int i = 0; i < 20; ++i)
        kids[static_cast<std::size_t>(i)]->GetTransform().SetParent(&other.GetTransform());
    kids[39]->GetTransform().SetParent(nullptr);
    kids[25]->GetTransform().SetParent(nullptr);
    EXPECT_EQ(names(), "20 21 22 23 24 26 27 28 29 30 31 32 33 34 35 36 37 38 ");
    EXPECT_EQ(parent.GetTransform().ChildCount(), 18);
    EXPECT_EQ(parent.GetTransform().Child(0).GetGameObject().Name(), "20");
    // Five children stand before it, 20 to 24, as 25 is gone: a place is counted in the list as it
    // now is and not as it was when the child was added.
    EXPECT_EQ(kids[26]->GetTransform().SiblingIndex(), 5);
    kids[38]->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(parent.GetTransform().Child(0).GetGameObject().Name(), "38");
    EXPECT_EQ(kids[20]->GetTransform().SiblingIndex(), 1);
    // Children are added at the end of their new parent's list, so the twentieth to move stands at
    // place 19.
    EXPECT_EQ(other.GetTransform().Child(19).GetGameObject().Name(), "19");
    world.Destroy(kids[21]);
    world.Step(0.1f);
    EXPECT_EQ(names(), "38 20 22 23 24 26 27 28 29 30 31 32 33 34 35 36 37 ");
    // into the middle, and past the end (which is the last place)
    kids[20]->GetTransform().SetSiblingIndex(3);
    // The index given is the place in the finished list: 20 goes from place 1 to place 3, and 22
    // and 23 close up in front of it.
    EXPECT_EQ(names(), "38 22 23 20 24 26 27 28 29 30 31 32 33 34 35 36 37 ");
    kids[38]->GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(names(), "22 23 20 24 26 27 28 29 30 31 32 33 34 35 36 37 38 ");
    EXPECT_EQ(kids[24]->GetTransform().SiblingIndex(), 3);
    // A list tells the place of one of its own, and of no other object.
    EXPECT_EQ(parent.Children().IndexOf(*kids[24]), 3);
    // The strangers are children of another object and roots without a parent. Some of them do
    // have a place in a list of their own, 0 for the first child of other, and that number must
    // not be given out here.
    for (const GameObject* stranger : {kids[0], kids[19], kids[39], &other})
        EXPECT_EQ(parent.Children().IndexOf(*stranger), -1) << stranger->Name();
}

TEST(Transform, ReparentingWithTheWorldPlacementKeptKeepsTheWorldScale) {
    World world;
    GameObject& from = world.CreateObject("from");
    from.GetTransform().SetLocalScale({2, 3, 4});
    GameObject& to = world.CreateObject("to");
    to.GetTransform().SetLocalScale({0.5f, 2, 8});
    GameObject& o = from.CreateChild("o");
    o.GetTransform().SetLocalScale({3, 1, 0.5f});
    // The world scale before the move is (2*3, 3*1, 4*0.5) = (6, 3, 2). To keep it below the new
    // parent the local scale becomes (6/0.5, 3/2, 2/8) = (12, 1.5, 0.25), which is the value the
    // last check finds unchanged.
    o.GetTransform().SetParent(&to.GetTransform(), true);
    const Vector3 s = o.GetTransform().LossyScale();
    EXPECT_NEAR(s.x, 6, 1e-5);
    EXPECT_NEAR(s.y, 3, 1e-5);
    EXPECT_NEAR(s.z, 2, 1e-5);
    o.GetTransform().SetParent(&from.GetTransform(), false);
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(12, 1.5f, 0.25f)) << "local kept, not world";
}

// The journal of moved transforms lists what moved once, in the order of the first moves,
// and only from when it is asked for: a world that never asks keeps no list growing.
TEST(Transform, TheMoveJournalListsEachMovedTransformOnceFromWhenItIsKept) {
    World world;
    GameObject& early = world.CreateObject("early");
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    early.GetTransform().SetLocalPosition({1, 0, 0});
    world.KeepMoveJournal();
    // Reading the journal also empties it, so each call returns only what has moved since the call
    // before.
    auto read = [&] {
        std::vector<std::string> names;
        world.ReadMoveJournal([&](Transform& t) { names.push_back(t.Name()); });
        return names;
    };
    EXPECT_TRUE(read().empty()) << "a move before the journal was kept is not in it";
    b.GetTransform().SetLocalPosition({0, 1, 0});
    a.GetTransform().SetLocalRotation(math::Euler({0, 90, 0}));
    b.GetTransform().SetLocalScale({2, 2, 2});
    // b was moved, then a, then b again. The second move of b neither adds an entry nor changes
    // its place.
    EXPECT_EQ(read(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(read().empty());
    a.GetTransform().SetPosition({0, 0, 3});
    EXPECT_EQ(read(), (std::vector<std::string>{"a"}));
    // A new parent is a move too, and changes the version of the whole tree of parents.
    const std::uint64_t tree = world.HierarchyVersion();
    a.GetTransform().SetLocalPosition({0, 0, 4});
    EXPECT_EQ(world.HierarchyVersion(), tree) << "a move leaves the parents as they were";
    EXPECT_EQ(read(), (std::vector<std::string>{"a"}));
    b.GetTransform().SetParent(&a.GetTransform());
    EXPECT_NE(world.HierarchyVersion(), tree);
    EXPECT_EQ(read(), (std::vector<std::string>{"b"}));
}

TEST(Transform, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 100, 5}};
    for (const Vector3& e : cases) {
        // The rotations are compared and not the angles, since one rotation can be written with
        // different angles: 350 degrees and -10 degrees are the same turn.
        const Quaternion q = math::Euler(e);
        const Quaternion back = math::Euler(math::EulerAngles(q));
        EXPECT_LT(math::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Z, then X, then Y: a roll then a yaw.
    const Vector3 v = math::Euler(0, 90, 90) * Vector3(1, 0, 0);
    // The roll about Z takes X to Y, and the yaw about Y leaves it there, so y is 1. In the other
    // order the yaw would take X to -Z, the roll would leave that alone, and y would be 0.
    EXPECT_NEAR(v.y, 1, 1e-5);
}

TEST(Lookups, FirstActiveObjectOfTypeAndDescendants) {
    World world;
    Journal j;
    GameObject& off = world.CreateObject("off");
    off.AddComponent<Recorder>(j);
    off.SetActive(false);
    GameObject& on = world.CreateObject("on");
    GameObject& hiddenChild = on.CreateChild("hidden");
    hiddenChild.AddComponent<Recorder>(j);
    hiddenChild.SetActive(false);
    Recorder& visible = on.CreateChild("visible").AddComponent<Recorder>(j);

    // Two recorders were created earlier, one on an object that is off and one on a hidden child.
    // Both are passed over.
    EXPECT_EQ(world.FindFirstObjectOfType<Recorder>(), &visible);
    EXPECT_EQ(on.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(on.GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins at the object itself, so it finds the object's own transform and
    // not its parent's.
    EXPECT_EQ(visible.GetGameObject().GetComponentInParent<Transform>(), &visible.GetTransform());
}

TEST(Quit, QuitRunsQuitHooksOnce) {
    World world;
    Journal j;
    world.CreateObject("o").AddComponent<Recorder>(j);
    world.Step(0.1f);
    j.clear();
    // Quit runs the hooks directly, without a Step, and the second call runs none.
    world.Quit();
    world.Quit();
    EXPECT_EQ(j, (Journal{"o.quit"}));
    EXPECT_TRUE(world.QuitRequested());
}

TEST(Quit, BehavioursNotYetStartedHearItUnlessDisabled) {
    World world;
    Journal j;
    world.CreateObject("waiting").AddComponent<Recorder>(j);
    world.CreateObject("off").AddComponent<Recorder>(j).SetEnabled(false);
    j.clear();
    // No Step has run, so the first behaviour is enabled but not started. Being enabled is what
    // counts for the quit hook.
    world.Quit();
    EXPECT_EQ(j, (Journal{"waiting.quit"}));
}

// A store set without a log of its own warns through the world's; one with its own keeps it.
TEST(Quit, PreferencesSetOnTheWorldWarnThroughTheWorldsLogUnlessTheyHaveTheirOwn) {
    World world;
    auto worldSink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(worldSink);
    world.SetPreferences(std::make_unique<MemoryPreferences>());
    world.Prefs().SetString("Level", "high");
    // The value is stored as a string and asked for as a whole number, so the default of 1 comes
    // back and a warning names the key.
    EXPECT_EQ(world.Prefs().GetInt("Level", 1), 1);
    EXPECT_TRUE(worldSink->Contains(LogLevel::Warning, "\"Level\""));

    Log own;
    auto ownSink = std::make_shared<CapturingLogSink>();
    own.SetSink(ownSink);
    auto prefs = std::make_unique<MemoryPreferences>();
    prefs->SetLog(&own);
    world.SetPreferences(std::move(prefs));
    world.Prefs().SetString("Skin", "red");
    EXPECT_EQ(world.Prefs().GetInt("Skin", 1), 1);
    EXPECT_TRUE(ownSink->Contains(LogLevel::Warning, "\"Skin\""));
    // The warning must go to the store's own log and to no other, so handing the store to the
    // world may not replace a log that was already set.
    EXPECT_FALSE(worldSink->Contains(LogLevel::Warning, "\"Skin\""));
}

TEST(Lifecycle, ABehaviourReEnabledDuringTheUpdateWalkWaitsForTheNextWalk) {
    World world;
    Journal j;
    auto& a = world.CreateObject("a").AddComponent<Recorder>(j);
    auto& b = world.CreateObject("b").AddComponent<Recorder>(j);
    world.Step(0.1f);
    b.SetEnabled(false);
    // Enabling b runs its enable hook at once and lists it again for the frame hooks, but the walk
    // under way does not reach it. It gets no update in this frame, although it was created right
    // after a.
    a.onUpdate = [&] { b.SetEnabled(true); };
    j.clear();
    world.Step(0.1f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.update"), 0) << "b was behind a in this walk";
    EXPECT_NE(std::find(j.begin(), j.end(), "b.enable"), j.end());
    // Without the callback the second Step is a plain frame, in which b takes its turn.
    a.onUpdate = nullptr;
    j.clear();
    world.Step(0.1f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.update"), 1);
}

// Hears the quit and nothing of the frame: it has no frame hook of its own.
class QuitOnly : public Behaviour {
public:
    explicit QuitOnly(Journal& journal) : journal_(journal) {}

protected:
    void OnQuit() override { journal_.push_back(Name() + ".quit"); }

private:
    Journal& journal_;
};

// Has no hooks at all. It is there to take up places between the behaviours that do.
class Bare : public Behaviour {};

TEST(Lifecycle, BehavioursWithoutFrameHooksLeaveTheOthersInTheirOrder) {
    World world;
    Journal j;
    std::vector<Behaviour*> made;
    for (int i = 0; i < 6; ++i) {
        // The even ones are recorders, r0, r2 and r4, and the odd ones hear only the quit, q1, q3
        // and q5.
        GameObject& o = world.CreateObject((i % 2 ? "q" : "r") + std::to_string(i));
        if (i % 2)
            made.push_back(&o.AddComponent<QuitOnly>(j));
        else
            made.push_back(&o.AddComponent<Recorder>(j));
        // enough hookless ones between them that their lists are compacted
        for (int k = 0; k < 5; ++k) world.CreateObject("filler").AddComponent<Bare>();
    }
    // The starts are over after these steps, so the later journal holds only updates and late
    // updates.
    world.Step(0.1f);
    world.Step(0.1f);
    // Enabled again, r0 and q1 come last, in the frame's walks as in the quit's.
    made[0]->SetEnabled(false);
    made[1]->SetEnabled(false);
    made[0]->SetEnabled(true);
    made[1]->SetEnabled(true);
    j.clear();
    world.Step(0.1f);
    // r0 has moved behind r4 in both phases. It was started once already and gets no second start
    // from being enabled again.
    EXPECT_EQ(j, (Journal{"r2.update", "r4.update", "r0.update", "r2.late", "r4.late", "r0.late"}));
    j.clear();
    world.Quit();
    EXPECT_EQ(j, (Journal{"r2.quit", "q3.quit", "r4.quit", "q5.quit", "r0.quit", "q1.quit"}));
}

TEST(Lifecycle, ABehaviourDisabledBeforeItsFirstFrameStartsOnlyWhenEnabledAgain) {
    World world;
    Journal j;
    auto& b = world.CreateObject("b").AddComponent<Recorder>(j);
    // It was enabled on creation and so was due to start in the next frame. Switching it off has
    // to withdraw that start, not only the frame hooks.
    b.SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.start"), 0);
    b.SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.start"), 1);
}

TEST(Lifecycle, InsideItsOwnDisableHookABehaviourReadsAsNoLongerActiveAndEnabled) {
    World world;
    Journal j;
    auto& b = world.CreateObject("b").AddComponent<Recorder>(j);
    // The flags begin as true, so a disable hook that never ran fails the checks for false instead
    // of passing them by accident.
    struct Seen {
        bool activeAndEnabled = true;
        bool enabled = true;
        bool objectActive = true;
    } seen;
    b.onDisable = [&] {
        seen = {b.IsActiveAndEnabled(), b.Enabled(), b.GetGameObject().ActiveSelf()};
    };
    world.Step(0.1f);
    b.SetEnabled(false);
    EXPECT_FALSE(seen.activeAndEnabled);
    EXPECT_FALSE(seen.enabled);
    EXPECT_TRUE(seen.objectActive) << "only the component was switched off";

    b.SetEnabled(true);
    // Back to true before the second round, for the same reason.
    seen = {};
    bool foundItself = true;
    b.onDisable = [&] {
        seen = {b.IsActiveAndEnabled(), b.Enabled(), b.GetGameObject().ActiveSelf()};
        // Finding nothing and finding an object that is inactive both count as not found. What
        // must not happen is that the object is still seen as active from within its own disable
        // hook.
        foundItself =
            world.FindObjectByName("b") && world.FindObjectByName("b")->ActiveInHierarchy();
    };
    b.GetGameObject().SetActive(false);
    EXPECT_FALSE(seen.activeAndEnabled);
    EXPECT_TRUE(seen.enabled) << "the component's own switch stays on";
    EXPECT_FALSE(seen.objectActive) << "the object's switch is thrown before its disable hooks";
    EXPECT_FALSE(foundItself);
}

TEST(Lifecycle, DestroyingAComponentDisablesItBeforeItsDestroyHook) {
    World world;
    Journal j;
    Recorder& r = world.CreateObject("o").AddComponent<Recorder>(j, "r");
    world.Step(0.1f);
    j.clear();
    world.Destroy(r);
    world.Step(0.1f);
    ASSERT_GE(j.size(), 2u);
    // Only the end of the journal is compared, because the component still has its update and late
    // update in the frame that destroys it.
    EXPECT_EQ(Journal(j.end() - 2, j.end()), (Journal{"r.disable", "r.destroy"}));
}

TEST(Lifecycle, AChildCreatedUnderADyingParentIsNeverEnabled) {
    World world;
    Journal j;
    GameObject& parent = world.CreateObject("parent");
    Recorder& hooks = parent.AddComponent<Recorder>(j, "parent");
    world.Step(0.1f);
    // The child appears when its parent is already being destroyed, so it may never be enabled.
    // The count of live objects shows that it is taken along and not left without a parent.
    hooks.onDestroy = [&] { parent.CreateChild("late").AddComponent<Recorder>(j, "late"); };
    world.Destroy(parent);
    world.Step(0.1f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "late.enable"), 0);
    EXPECT_EQ(world.LiveObjectCount(), 0u);
}

TEST(Unloading, WhatADestroyHookAddsToTheUnloadedSceneIsDestroyedToo) {
    World world;
    Journal j;
    Scene& level = world.CreateScene("Level");
    world.SetActiveScene(level);
    Recorder& hooks = world.CreateObject("first", &level).AddComponent<Recorder>(j, "first");
    hooks.onDestroy = [&] {
        world.CreateObject("added", &level).AddComponent<Recorder>(j, "added");
    };
    world.Step(0.1f);
    world.UnloadSceneNow(level);
    // As many destroys as creates: this leaves open whether the create hook runs at all in a scene
    // that is going away, but what was created has to be destroyed too.
    EXPECT_EQ(std::count(j.begin(), j.end(), "added.destroy"),
              std::count(j.begin(), j.end(), "added.create"));
    EXPECT_EQ(world.FindObjectByName("added"), nullptr);
}

// Switching a behaviour off mid-walk leaves the ones after it in their turn, whichever side of
// the walk the switched one stands.
TEST(Lifecycle, BehavioursSwitchedOffMidWalkLeaveTheOthersTheirUpdate) {
    // r2 does the switching in its update. 0 and 1 have had their turn by then, with 1 directly
    // before the walk's place, and 3 is the very next to come.
    for (int victim : {0, 1, 3}) {
        SCOPED_TRACE(victim);
        World world;
        Journal j;
        std::vector<Recorder*> rs;
        for (int i = 0; i < 4; ++i)
            rs.push_back(
                &world.CreateObject("o").AddComponent<Recorder>(j, "r" + std::to_string(i)));
        world.Step(0.1f);
        rs[2]->onUpdate = [&, victim] { rs[static_cast<std::size_t>(victim)]->SetEnabled(false); };
        j.clear();
        world.Step(0.1f);
        Journal updates;
        for (const auto& e : j)
            if (e.ends_with(".update")) updates.push_back(e);
        // One already walked has had its update; one still to come loses it, and only it.
        Journal expected{"r0.update", "r1.update", "r2.update", "r3.update"};
        if (victim > 2) expected.erase(expected.begin() + victim);
        EXPECT_EQ(updates, expected);
    }
}

// Switched off one by one from the front (the walk's list closes up behind them), then the
// new first one too: the rest keep their update.
TEST(Lifecycle, BehavioursSwitchedOffFromTheFrontLeaveTheRestTheirUpdate) {
    World world;
    Journal j;
    std::vector<Recorder*> rs;
    for (int i = 0; i < 8; ++i)
        rs.push_back(&world.CreateObject("o").AddComponent<Recorder>(j, "r" + std::to_string(i)));
    world.Step(0.1f);
    for (std::size_t i = 0; i < 5; ++i) rs[i]->SetEnabled(false);
    j.clear();
    world.Step(0.1f);
    Journal updates;
    for (const auto& e : j)
        if (e.ends_with(".update")) updates.push_back(e);
    EXPECT_EQ(updates, (Journal{"r5.update", "r6.update", "r7.update"}));
}

TEST(Lifecycle, AFrameHookRemovedDuringItsPhaseLeavesTheNextOneToRun) {
    World world;
    Journal j;
    int first = 0, second = 0, third = 0;
    world.AddFrameHook(FramePhase::AfterUpdate, &first, [&] {
        j.push_back("first");
        // The first hook removes itself and the one after it while the phase is running. The
        // second is skipped in this same frame, unlike an Event, whose raise still calls a
        // subscriber removed on the way, and the third must not be passed over as the list
        // shrinks.
        world.RemoveFrameHooks(&first);
        world.RemoveFrameHooks(&second);
    });
    world.AddFrameHook(FramePhase::AfterUpdate, &second, [&] { j.push_back("second"); });
    world.AddFrameHook(FramePhase::AfterUpdate, &third, [&] { j.push_back("third"); });
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"first", "third", "third"}));
}

TEST(Lifecycle, EveryFrameHookRunsHoweverManyThereAre) {
    World world;
    constexpr int kHooks = 200;
    // Made at its full size before the hooks are added. Each hook holds a reference to its own
    // element and is keyed by that element's address, so the vector may not grow afterwards.
    std::vector<int> runs(kHooks, 0);
    for (int& r : runs) world.AddFrameHook(FramePhase::AfterUpdate, &r, [&r] { ++r; });
    world.Step(0.1f);
    // Counts the elements that are exactly 1, so a hook that ran twice fails as one that never ran
    // does.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kHooks);
}

TEST(Quit, QuitWritesThePreferences) {
    // The process id in the name keeps test runs that go on side by side from using the same file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("duorun-quit-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    {
        World world;
        world.SetPreferences(std::make_unique<FilePreferences>(file, world.GetLog()));
        world.Prefs().SetInt("Level", 9);
        world.Quit();
        // Read while the world is still alive, which shows that Quit does the writing and not the
        // end of the world or of the store.
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("\"Level\": 9"), std::string::npos) << text;
    }
    std::filesystem::remove(file);
    // The store may leave a lock file beside its own, so that one is removed as well.
    std::filesystem::remove(file.string() + ".lock");
}

// Roots moved together into a scene still being built go out (their disable hooks run) and
// come back when moved into a loaded one; roots that stay active run no hook.
TEST(Lifecycle, RootsMovedTogetherIntoASceneBeingBuiltAreDisabled) {
    World world;
    std::vector<std::string> journal;
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Recorder>(journal);
    GameObject& b = world.CreateObject("b");
    b.AddComponent<Recorder>(journal);
    Scene& building = world.CreateScene("Building", -1, false);
    Scene& loaded = world.CreateScene("Loaded");
    journal.clear();
    world.MoveToScene({&a, &b}, building);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "b.disable"}));
    journal.clear();
    world.MoveToScene({&a, &b}, loaded);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enable", "b.enable"}));
    journal.clear();
    world.MoveToScene({&a, &b}, world.ActiveScene());
    // Both scenes are loaded, so the roots stay active throughout the move and neither disable nor
    // enable is run.
    EXPECT_TRUE(journal.empty());
    // Roots moved into the scene they are in keep their places.
    GameObject& c = world.CreateObject("c");
    std::vector<std::string> order;
    world.MoveToScene({&a}, world.ActiveScene());
    for (const auto& root : world.ActiveScene().Roots()) order.push_back(root->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(&c.GetScene(), &world.ActiveScene());
}

}  // namespace
}  // namespace duorun
