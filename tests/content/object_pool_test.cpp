/*
 * Checks that a pool of copies of one template sets up what it hands out like a new copy, and
 * destroys what it cannot use again. A pool is given its template and keeper first; copies then go
 * round from Prepare to Take to Release, until Clear empties it. The fixture gives each of its
 * tests its own world, template and pool. World::Step runs wherever routines, start hooks or
 * pending destruction have to take effect before a check. The last test compares the hooks of
 * pooled copies with those of a plain Instantiate.
 */
#include "host/content/object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/test_types.h"
#include "host/content/instantiate.h"
#include "host/core/routine.h"

namespace duorun::testing {
namespace {

// Counts frames in a routine while its object is in use.
class Ticker : public Behaviour {
public:
    int ticks = 0;

protected:
    // Starts a new routine at each enabling, so a copy that is taken again counts again.
    void OnEnable() override { StartRoutine(Tick()); }

private:
    // Has no end of its own: the count stops only when the routine is ended from outside, which is
    // what the release test looks for.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

class ObjectPoolTest : public ::testing::Test {
protected:
    // Runs after the members below are initialised, so the components are already on the root when
    // their types are registered. The registration still comes before the first copy is made.
    ObjectPoolTest() {
        RegisterTestTypes(world);
        world.Get<TypeRegistry>().RegisterComponent<Ticker>("Ticker");
        // The template: a root with a linker wired to its own child, a probe outside, and a
        // child that starts inactive with a disabled probe.
        root.GetTransform().SetLocalPosition({1, 2, 3});
        root.GetTransform().SetLocalScale(Vector3(2));
        GameObject& child = root.CreateChild("Child");
        child.SetActive(false);
        child.AddComponent<HookProbe>().SetEnabled(false);
        // One reference inside the template and one outside it: a copy must point the first at its
        // own child and keep the second as it is.
        linker.child = &child.GetTransform();
        linker.outside = &outsideProbe;
        linker.count = 5;
        // Comes last, when the root has its child, its components and its field values.
        pool.SetTemplate(root, keeper.GetTransform());
    }

    World world;
    // The members are initialised in the order they are declared, so world must stay above the
    // objects made in it, and root above its components.
    GameObject& root = world.CreateObject("Icon", &world.TemplateScene());
    Linker& linker = root.AddComponent<Linker>();
    Ticker& ticker = root.AddComponent<Ticker>();
    HookProbe& outsideProbe = world.CreateObject("Outside").AddComponent<HookProbe>();
    GameObject& keeper = world.CreateObject("Keeper");
    GameObject& user = world.CreateObject("User");
    // Declared last and so destroyed first, while the world that holds its copies still exists.
    ObjectPool pool;
};

TEST_F(ObjectPoolTest, PreparedCopiesWaitUnseenAndAreHandedOutPlacedAsNewCopies) {
    ASSERT_TRUE(pool.Prepare(3));
    EXPECT_EQ(pool.IdleCount(), 3u);
    EXPECT_EQ(world.FindFirstObjectOfType<Ticker>(), nullptr) << "idle copies are inactive";
    // The number is how many copies should be waiting, not how many to add: with 3 idle, asking
    // for 2 makes none.
    EXPECT_TRUE(pool.Prepare(2)) << "enough wait already";
    EXPECT_EQ(pool.MadeCount(), 3u);

    GameObject* copy = pool.Take(&user.GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_EQ(copy->GetTransform().Parent(), &user.GetTransform());
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(copy->ActiveInHierarchy());
    auto* copyLinker = copy->GetComponent<Linker>();
    EXPECT_EQ(copyLinker->child.Get(), &copy->GetTransform().Child(0));
    EXPECT_EQ(copyLinker->outside.Get(), &outsideProbe);

    // More than were prepared: new copies, which join the pool.
    for (int i = 0; i < 3; ++i) ASSERT_NE(pool.Take(&user.GetTransform()), nullptr);
    // Four takes against 3 prepared copies: the first three empty the pool and the fourth makes
    // one more, so 4 are made in all.
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(pool.MadeCount(), 4u);
}

TEST_F(ObjectPoolTest, AReleasedCopyKeepsNothingOfItsLastUse) {
    GameObject* copy = pool.Take(&user.GetTransform());
    ASSERT_NE(copy, nullptr);
    auto* copyTicker = copy->GetComponent<Ticker>();
    auto* copyLinker = copy->GetComponent<Linker>();
    GameObject& copyChild = copy->GetTransform().Child(0).GetGameObject();
    world.Step(0.1f);
    world.Step(0.1f);
    const int ticksInUse = copyTicker->ticks;
    // Marks of the use: fields, placement, flags below the root, a reference turned outside.
    copyLinker->count = 99;
    copyLinker->child = &user.GetTransform();
    copy->GetTransform().SetLocalScale(Vector3(7));
    copy->GetTransform().SetLocalPosition({9, 9, 9});
    copyChild.SetActive(true);
    copyChild.GetComponent<HookProbe>()->SetEnabled(true);
    copyChild.GetComponent<HookProbe>()->value = 3;
    // Released while already inactive, so the next Take has to switch the copy on itself.
    copy->SetActive(false);

    pool.Release(*copy);
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_FALSE(copy->ActiveInHierarchy());
    // The release also moves the copy away from its user.
    EXPECT_EQ(user.GetTransform().ChildCount(), 0);
    world.Step(0.1f);
    EXPECT_EQ(copyTicker->ticks, ticksInUse) << "its routine ended with its use";
    pool.Release(*copy);  // again: nothing
    EXPECT_EQ(pool.IdleCount(), 1u);

    GameObject* again = pool.Take(&keeper.GetTransform());
    // The pointers taken during the first use are read again below, which only makes sense if this
    // is the same object.
    ASSERT_EQ(again, copy);
    EXPECT_EQ(again->GetTransform().Parent(), &keeper.GetTransform());
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(again->GetTransform().LocalScale(), Vector3(2));
    EXPECT_EQ(copyLinker->count, 5);
    // The reference was turned to the user; it must come back to this copy's own child, not to the
    // template's.
    EXPECT_EQ(copyLinker->child.Get(), &copyChild.GetTransform());
    EXPECT_FALSE(copyChild.ActiveSelf());
    EXPECT_FALSE(copyChild.GetComponent<HookProbe>()->Enabled());
    EXPECT_EQ(copyChild.GetComponent<HookProbe>()->value, 0);
    world.Step(0.1f);
    EXPECT_GT(copyTicker->ticks, ticksInUse) << "enabled again, it runs again";
}

// Four ways for a copy to be refused or dropped: changed in shape, not made by the pool, idle at a
// Clear, and released after a Clear.
TEST_F(ObjectPoolTest, CopiesThePoolCannotReuseAreDestroyed) {
    ASSERT_TRUE(pool.Prepare(1));
    GameObject* changed = pool.Take(&user.GetTransform());
    GameObject* kept = pool.Take(&user.GetTransform());
    GameObject* afterClear = pool.Take(&user.GetTransform());
    ASSERT_TRUE(changed && kept && afterClear);
    // A Ref turns false once its object is gone, so it can be tested after the destruction, when
    // the plain pointers may no longer be read.
    const Ref<GameObject> changedRef(changed), keptRef(kept), afterClearRef(afterClear);

    // An added component is something the template does not have, unlike the changed field values
    // of the test above, which a release can put back.
    changed->AddComponent<HookProbe>();
    pool.Release(*changed);
    GameObject& stranger = world.CreateObject("Stranger");
    const Ref<GameObject> strangerRef(&stranger);
    pool.Release(stranger);
    pool.Release(*kept);
    // Only the kept copy is waiting; the changed one and the stranger were turned away.
    EXPECT_EQ(pool.IdleCount(), 1u);

    pool.Clear();
    EXPECT_EQ(pool.IdleCount(), 0u);
    pool.Release(*afterClear);
    // Lets the pending destruction finish before the references are read.
    world.Step(0.1f);
    EXPECT_FALSE(changedRef) << "changed in shape";
    EXPECT_FALSE(strangerRef) << "not made by the pool";
    EXPECT_FALSE(keptRef) << "idle when the pool was cleared";
    EXPECT_FALSE(afterClearRef) << "made before the pool was cleared";
    EXPECT_EQ(keeper.GetTransform().ChildCount(), 0) << "the holder went too";

    // The template stays: the pool fills again.
    ASSERT_TRUE(pool.Prepare(1));
    EXPECT_EQ(pool.IdleCount(), 1u);
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

// With its keeper gone the pool has nowhere to hold copies: it makes none.
TEST_F(ObjectPoolTest, WithoutItsKeeperThePoolMakesNothing) {
    // The destruction takes effect in the step that follows, so the pool is asked only once the
    // keeper is really gone.
    world.Destroy(keeper);
    world.Step(0.1f);
    EXPECT_EQ(pool.Take(&user.GetTransform()), nullptr);
    EXPECT_FALSE(pool.Prepare(1));
    EXPECT_EQ(pool.MadeCount(), 0u);
}

TEST_F(ObjectPoolTest, AnIdleCopyMarkedForDestructionIsNeverHandedOut) {
    ASSERT_TRUE(pool.Prepare(2));
    GameObject* first = pool.Take(&user.GetTransform());
    GameObject* second = pool.Take(&user.GetTransform());
    ASSERT_TRUE(first && second);
    pool.Release(*first);
    // The copy released last is the one destroyed, so a pool that hands out the latest return
    // first would meet it at once and has to pass over it.
    pool.Release(*second);
    // Destroyed while idle; it stays readable until the frame ends.
    world.Destroy(*second);
    GameObject* taken = pool.Take(&user.GetTransform());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken, first);
    EXPECT_FALSE(taken->IsDestroyRequested());

    // Gone for good once the frame ends: the next Take makes a new copy.
    pool.Release(*taken);
    world.Destroy(*taken);
    world.Step(0.1f);
    // Not compared with the old pointer, as a new object may be given the address of a freed one.
    GameObject* fresh = pool.Take(&user.GetTransform());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyRequested());
    EXPECT_TRUE(fresh->ActiveInHierarchy());
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

// Notes every hook it gets, the start hook included.
class StartProbe : public Behaviour {
protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

TEST(FreshObjectPool, EveryUseOfACopyGetsTheHooksOfANewCopyAndEveryReleaseThoseOfADestroyedOne) {
    World world;
    world.Get<TypeRegistry>().RegisterComponent<StartProbe>("StartProbe");
    GameObject& original = world.CreateObject("Confetti", &world.TemplateScene());
    original.AddComponent<StartProbe>();
    original.CreateChild("Part").AddComponent<StartProbe>();
    GameObject& keeper = world.CreateObject("Keeper");
    std::vector<std::string>& lines = world.Get<Journal>().lines;

    // What a new copy gets: made, stepped once, destroyed.
    Instantiate(original, nullptr, false);
    world.Step(0.1f);
    world.Destroy(world.FindObjectByName("Confetti"));
    world.Step(0.1f);
    // A copy of the journal, since lines is a reference to the live one and is cleared for each
    // use below.
    const std::vector<std::string> asNew = lines;
    // Two probes, on the root and on its part, with five hooks each. Stopping here on another
    // count also keeps the end() - 2 below within the list.
    ASSERT_EQ(asNew.size(), 10u);

    // Without fresh copies, the creation, start and destroy hooks run once in all.
    const std::vector<std::string> reusedFirst(asNew.begin(), asNew.end() - 2);
    // On the second use OnCreate and OnStart have already run, so each probe notes only its
    // enabling and disabling.
    const std::vector<std::string> reusedAgain = {"OnEnable", "OnEnable", "OnDisable", "OnDisable"};
    struct Case {
        bool fresh;
        std::vector<std::string> firstUse;
        std::vector<std::string> secondUse;
    };
    const Case cases[] = {
        {true, asNew, asNew},
        {false, reusedFirst, reusedAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresh ? "fresh copies" : "reused copies");
        ObjectPool pool;
        pool.SetFreshCopies(c.fresh);
        pool.SetTemplate(original, keeper.GetTransform());
        ASSERT_TRUE(pool.Prepare(1));
        // The waiting copy is remembered, because in both modes the two uses must get this same
        // object; fresh copies differ in their hooks, not in their address.
        GameObject* const made = pool.Idle(0);
        for (int use = 0; use < 2; ++use) {
            // Cleared after Prepare, so the OnCreate lines expected in the first use have to come
            // from Take and not from the filling of the pool.
            lines.clear();
            GameObject* copy = pool.Take(nullptr);
            ASSERT_EQ(copy, made) << "the same copy each time";
            EXPECT_EQ(&copy->GetScene(), &world.ActiveScene()) << "a root where a new copy goes";
            world.Step(0.1f);
            pool.Release(*copy);
            // Gives hooks that wait for the end of the frame their chance to run before the lines
            // are compared.
            world.Step(0.1f);
            EXPECT_EQ(lines, use == 0 ? c.firstUse : c.secondUse) << "use " << use;
        }
    }
}

}  // namespace
}  // namespace duorun::testing
