#include <gtest/gtest.h>

#include "level_flow/behaviour_singleton.h"

namespace duorun {
namespace {

class Alpha : public BehaviourSingleton<Alpha> {};
class Beta : public BehaviourSingleton<Beta> {};
// Replaces the creation hook without calling the base.
class Gamma : public BehaviourSingleton<Gamma> {
protected:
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
    void OnCreate() override { BehaviourSingletonEmbedded<HolderOnly> holder(this); }
};

TEST(Singleton, LookupFromAnEarlierCreationHookRegistersTheSceneInstance) {
    World world;
    GameObject& root = world.CreateObject("root");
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
    EXPECT_EQ(manager.GetTransform().Position(), Vector3(6, 0, 0));
    world.UnloadSceneNow(game);
    EXPECT_EQ(Alpha::Instance(), &alpha);
}

TEST(Singleton, EachTypeHasItsOwnHolder) {
    World world;
    world.CreateObject("alpha").AddComponent<Alpha>();
    EXPECT_EQ(Beta::Instance(), nullptr);
    Beta& beta = world.CreateObject("beta").AddComponent<Beta>();
    EXPECT_EQ(Beta::Instance(), &beta);
}

TEST(Singleton, DestroyingAnyInstanceStopsFurtherSearches) {
    World world;
    Ref<GameObject> first(&world.CreateObject("first"));
    first->AddComponent<Gamma>();
    world.Destroy(first.Get());
    world.Step(0.1f);
    EXPECT_TRUE(Gamma::ShuttingDown());
    world.CreateObject("second").AddComponent<Gamma>();
    EXPECT_EQ(Gamma::Instance(), nullptr);
}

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
    world.Step(0.1f);
    EXPECT_EQ(BehaviourSingletonEmbedded<HolderOnly>::S_Instance(), &replacement);
}

TEST(Singleton, WithoutTheBaseCreationHookTheFirstLookupRegisters) {
    World world;
    EXPECT_EQ(Gamma::Instance(), nullptr) << "nothing to find yet";
    GameObject& parent = world.CreateObject("parent");
    Gamma& gamma = parent.CreateChild("gamma").AddComponent<Gamma>();
    EXPECT_NE(gamma.GetGameObject().Parent(), nullptr) << "not registered at creation";
    EXPECT_EQ(Gamma::Instance(), &gamma);
    EXPECT_EQ(gamma.GetGameObject().Parent(), nullptr);
}

}  // namespace
}  // namespace duorun
