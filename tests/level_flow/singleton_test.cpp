/*
 * Checks how a behaviour becomes the registered instance of its type and what ends that.
 * Registration comes either from the base creation hook or from the first Instance() lookup that
 * finds an object in the world. It detaches the object from its parent and moves it to the
 * keep-alive scene, out of reach of scene unloads. The small classes vary the creation hook, so
 * the tests can tell the two routes apart, and each test runs in a World of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/content/content.h"
#include "host/content/scene_manager.h"
#include "host/content/type_registry.h"
#include "level_flow/behaviour_singleton.h"
#include "level_flow/game_controller.h"

namespace duorun {
namespace {

// Alpha and Beta keep the base creation hook and so register when created. Two identical types are
// needed to show that one type's instance is not handed out for the other.
class Alpha : public BehaviourSingleton<Alpha> {};
class Beta : public BehaviourSingleton<Beta> {};
// Replaces the creation hook without calling the base.
class Gamma : public BehaviourSingleton<Gamma> {
protected:
    // Nothing registers a Gamma at creation, which leaves the work to the first Instance() call.
    void OnCreate() override {}
};

// Looks Alpha up from its own creation hook.
class EarlyCaller : public Behaviour {
public:
    Alpha* seen = nullptr;

protected:
    void OnCreate() override { seen = Alpha::Instance(); }
};

// Builds a holder on every creation, as a manager that uses the holder alone does.
class HolderOnly : public Behaviour {
protected:
    // The holder is a local that ends with the hook; the registration it makes lasts beyond it and
    // is read through S_Instance().
    void OnCreate() override { BehaviourSingletonEmbedded<HolderOnly> holder(this); }
};

// A manager that counts its own hooks; its creation hook calls the base first.
class CountedManager : public BehaviourSingleton<CountedManager> {
public:
    // Each counter should end at 1. A hook skipped because of the move to the keep-alive scene
    // would leave 0, and one run twice would give 2.
    int creates = 0;
    int enables = 0;
    int starts = 0;

protected:
    void OnCreate() override {
        BehaviourSingleton<CountedManager>::OnCreate();
        ++creates;
    }
    void OnEnable() override { ++enables; }
    void OnStart() override { ++starts; }
};

class ManagerCaller : public Behaviour {
public:
    CountedManager* seen = nullptr;

protected:
    void OnCreate() override { seen = CountedManager::Instance(); }
};

// The caller is the first root; the manager is a later root or a child of one. Found early, the
// manager moves itself to the keep-alive set before its own hooks ran; they run all the same.
TEST(Singleton, FoundEarlyInAnyLoadPathTheManagerStillGetsItsOwnHooks) {
    // The caller is listed first so that its creation hook, and with it the lookup, runs ahead of
    // the manager's own.
    const std::string asRoot =
        R"({"objects": [{"name": "caller", "components": [{"type": "ManagerCaller"}]},
                        {"name": "manager", "components": [{"type": "CountedManager"}]}]})";
    const std::string asChild =
        R"({"objects": [{"name": "caller", "components": [{"type": "ManagerCaller"}]},
                        {"name": "holder", "children": [
                          {"name": "manager", "components": [{"type": "CountedManager"}]}]}]})";
    struct Case {
        const char* name;
        const std::string* content;
        bool throughSceneManager;
    };
    // Two object layouts, each loaded in two ways, since the manager leaves its place in the
    // hierarchy while the load is still handing out hooks.
    const Case cases[] = {{"root, scene manager", &asRoot, true},
                          {"child, scene manager", &asChild, true},
                          {"root, loaded into a scene", &asRoot, false},
                          {"child, loaded into a scene", &asChild, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        TypeRegistry& types = world.Get<TypeRegistry>();
        // The content names its components by string, so both types must be registered before the
        // text is loaded.
        types.RegisterComponent<CountedManager>("CountedManager");
        types.RegisterComponent<ManagerCaller>("ManagerCaller");
        if (c.throughSceneManager) {
            SceneManager& scenes = world.Get<SceneManager>();
            // The callback keeps its own copy of the text because it runs later, when the scene is
            // loaded.
            const std::string text = *c.content;
            scenes.AddScene("Game", [&world, text](Scene& scene) {
                ASSERT_TRUE(LoadContentText(world, text, "game.json", &scene).Ok());
            });
            AsyncOperation load = scenes.LoadSceneAsync("Game");
            world.Step(0.02f);
            ASSERT_TRUE(load.IsDone());
        } else {
            ASSERT_TRUE(LoadContentText(world, *c.content, "game.json").Ok());
        }
        // Gives the start hooks a frame to run; on the direct path no frame has passed yet.
        world.Step(0.02f);
        CountedManager* manager = CountedManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(world.FindFirstObjectOfType<ManagerCaller>()->seen, manager);
        EXPECT_EQ(&manager->GetGameObject().GetScene(), &world.KeepAliveScene());
        EXPECT_EQ(manager->creates, 1);
        EXPECT_EQ(manager->enables, 1);
        EXPECT_EQ(manager->starts, 1);
    }
}

TEST(Singleton, LookupFromAnEarlierCreationHookRegistersTheSceneInstance) {
    World world;
    GameObject& root = world.CreateObject("root");
    // The inactive root holds the creation hooks back until both children exist. On activation the
    // caller's hook runs first and finds an Alpha whose own hook has not registered it yet.
    root.SetActive(false);
    EarlyCaller& caller = root.CreateChild("caller").AddComponent<EarlyCaller>();
    Alpha& alpha = root.CreateChild("alpha").AddComponent<Alpha>();
    root.SetActive(true);
    EXPECT_EQ(caller.seen, &alpha);
    EXPECT_EQ(Alpha::Instance(), &alpha);
}

TEST(Singleton, FirstCreatedWinsAndADuplicateStaysAliveUnregistered) {
    World world;
    Alpha& first = world.CreateObject("first").AddComponent<Alpha>();
    Ref<Alpha> second(&world.CreateObject("second").AddComponent<Alpha>());
    // Destruction is deferred to a step, so the duplicate's survival proves something only after
    // one has run.
    world.Step(0.1f);
    EXPECT_EQ(Alpha::Instance(), &first);
    EXPECT_TRUE(second);
}

TEST(Singleton, RegisteredInstanceMovesToTheRootAndSurvivesSceneUnloads) {
    World world;
    Scene& game = world.CreateScene("Game");
    GameObject& parent = world.CreateObject("parent", &game);
    parent.GetTransform().SetPosition({5, 0, 0});
    GameObject& manager = parent.CreateChild("manager");
    manager.GetTransform().SetLocalPosition({1, 0, 0});
    Alpha& alpha = manager.AddComponent<Alpha>();
    EXPECT_EQ(manager.Parent(), nullptr);
    // The world position is kept when the parent is dropped: 5 from the parent plus 1 local gives
    // 6 on the x axis.
    EXPECT_EQ(manager.GetTransform().Position(), Vector3(6, 0, 0));
    // The parent goes with its scene, while the manager has already left it.
    world.UnloadSceneNow(game);
    EXPECT_EQ(Alpha::Instance(), &alpha);
}

TEST(Singleton, TheGameControllerMadeInALevelSceneOutlivesIt) {
    World world;
    Scene& level = world.CreateScene("Level");
    GameController& controller =
        world.CreateObject("Controller", &level).AddComponent<GameController>();
    world.UnloadSceneNow(level);
    EXPECT_EQ(GameController::Instance(), &controller);
}

TEST(Singleton, EachTypeHasItsOwnHolder) {
    World world;
    world.CreateObject("alpha").AddComponent<Alpha>();
    // The lookup finds no Beta and returns null, but that does not stop the later one from
    // registering.
    EXPECT_EQ(Beta::Instance(), nullptr);
    Beta& beta = world.CreateObject("beta").AddComponent<Beta>();
    EXPECT_EQ(Beta::Instance(), &beta);
}

TEST(Singleton, DestroyingAnyInstanceStopsFurtherSearches) {
    World world;
    Ref<GameObject> first(&world.CreateObject("first"));
    first->AddComponent<Gamma>();
    // This Gamma was never looked up and so never registered, yet its destruction still raises the
    // shutting-down flag. From then on Instance() no longer searches, and the second Gamma is not
    // found.
    world.Destroy(first.Get());
    world.Step(0.1f);
    EXPECT_TRUE(Gamma::ShuttingDown());
    world.CreateObject("second").AddComponent<Gamma>();
    EXPECT_EQ(Gamma::Instance(), nullptr);
}

// Unlike the Alpha duplicate, which stays alive, a later HolderOnly loses its whole object while
// the first one lives.
TEST(Singleton, HolderOnEveryCreationDestroysLaterInstancesUntilTheFirstIsGone) {
    World world;
    Ref<GameObject> first(&world.CreateObject("first"));
    first->AddComponent<HolderOnly>();
    Ref<GameObject> second(&world.CreateObject("second"));
    second->AddComponent<HolderOnly>();
    world.Step(0.1f);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);

    world.Destroy(first.Get());
    world.Step(0.1f);
    GameObject& third = world.CreateObject("third");
    HolderOnly& replacement = third.AddComponent<HolderOnly>();
    // A step after the third creation would carry out its destruction if the place were still
    // taken.
    world.Step(0.1f);
    EXPECT_EQ(BehaviourSingletonEmbedded<HolderOnly>::S_Instance(), &replacement);
}

TEST(Singleton, WithoutTheBaseCreationHookTheFirstLookupRegisters) {
    World world;
    EXPECT_EQ(Gamma::Instance(), nullptr) << "nothing to find yet";
    GameObject& parent = world.CreateObject("parent");
    Gamma& gamma = parent.CreateChild("gamma").AddComponent<Gamma>();
    EXPECT_NE(gamma.GetGameObject().Parent(), nullptr) << "not registered at creation";
    // The lookup does more than find: it registers the object, and so detaches it from the parent
    // it still had a line earlier.
    EXPECT_EQ(Gamma::Instance(), &gamma);
    EXPECT_EQ(gamma.GetGameObject().Parent(), nullptr);
}

}  // namespace
}  // namespace duorun
