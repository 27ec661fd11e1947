#include <gtest/gtest.h>

#include <csignal>

#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {
namespace {

TEST(Worlds, ARefResolvesOnlyInTheWorldThatMadeIt) {
    World a;
    Ref<GameObject> fromA(&a.CreateObject("a"));
    World b;
    // The same slot, and the same count of uses, in the other world.
    GameObject& inB = b.CreateObject("b");
    EXPECT_EQ(inB.Handle().index, fromA.Handle().index);
    // Each handle carries its world's tag in its top byte (as a tween handle does).
    EXPECT_EQ(fromA.Handle().generation >> 24, a.Tag());
    EXPECT_EQ(inB.Handle().generation >> 24, b.Tag());
    EXPECT_FALSE(fromA) << "b is current";
    EXPECT_EQ(Ref<GameObject>(&inB).Get(), &inB);
    a.MakeCurrent();
    EXPECT_EQ(fromA->Name(), "a");
    EXPECT_FALSE(Ref<GameObject>(&inB));
}

TEST(Worlds, RefsResolveAfterTheirWorldsTablesGrewAndAfterAWorldWent) {
    auto a = std::make_unique<World>();
    Ref<GameObject> first(&a->CreateObject("first"));
    auto b = std::make_unique<World>();
    Ref<GameObject> inB(&b->CreateObject("in b"));
    a->MakeCurrent();
    // Enough objects that the table is made anew, several times, while it is current.
    std::vector<Ref<GameObject>> more;
    // A ref must find its object through the table's new place, not through an address remembered
    // from before.
    for (int i = 0; i < 5000; ++i) more.emplace_back(&a->CreateObject("more"));
    EXPECT_EQ(first->Name(), "first");
    EXPECT_EQ(more.back()->Name(), "more");
    EXPECT_FALSE(inB);
    b->MakeCurrent();
    // Grows b's table as well, this time with a ref that was made before a was current.
    for (int i = 0; i < 3000; ++i) b->CreateObject("grows b");
    EXPECT_EQ(inB->Name(), "in b");
    EXPECT_FALSE(first);
    b.reset();
    // b was current when it went, so the remaining world takes over and a's refs resolve again.
    EXPECT_EQ(World::Current(), a.get());
    EXPECT_EQ(first->Name(), "first");
    a.reset();
    EXPECT_FALSE(first) << "no world is current";
}

TEST(Worlds, ATweenHandleResolvesOnlyInTheWorldThatMadeIt) {
    World a;
    Tween fromA = a.Get<TweenRunner>().DelayedCall(5.0f, [] {});
    World b;
    Tween fromB = b.Get<TweenRunner>().DelayedCall(5.0f, [] {});
    EXPECT_EQ(fromA.Index(), fromB.Index());
    EXPECT_TRUE(fromB.IsActive());
    EXPECT_FALSE(fromA.IsActive()) << "b is current";
    // Made with b current and with an index that is also in use there, so a careless lookup would
    // kill b's tween.
    fromA.Kill();
    EXPECT_TRUE(fromB.IsActive()) << "killing a's handle leaves b's tween alone";
    a.MakeCurrent();
    // The kill did not reach a's tween either, since a was not current.
    EXPECT_TRUE(fromA.IsActive());
}

TEST(Worlds, DestroyedInAnyOrderTheyLeaveNoDanglingCurrentWorld) {
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "first made goes first" : "last made goes first");
        auto first = std::make_unique<World>();
        auto second = std::make_unique<World>();
        EXPECT_EQ(World::Current(), second.get());
        // References to the owning pointers, so one body covers both orders of destruction.
        std::unique_ptr<World>& goes = firstGoesFirst ? first : second;
        std::unique_ptr<World>& stays = firstGoesFirst ? second : first;
        goes.reset();
        EXPECT_EQ(World::Current(), stays.get());
        stays.reset();
        EXPECT_EQ(World::Current(), nullptr);
    }
    // A world made current by hand keeps being current when another one goes.
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    first->MakeCurrent();
    // Destroys the world that is not current, which must leave the choice alone.
    second.reset();
    EXPECT_EQ(World::Current(), first.get());
}

// Notes, as it goes, whether a ref to its own object still resolves.
class RefReader : public Behaviour {
public:
    explicit RefReader(bool& resolved) : resolved_(resolved) {}
    ~RefReader() override { resolved_ = static_cast<bool>(self_); }

protected:
    void OnCreate() override { self_ = &GetGameObject(); }

private:
    bool& resolved_;
    Ref<GameObject> self_;
};

// A world torn down while another one is current resolves its own refs as it goes, as a
// component that unsubscribes through a ref on its way out relies on.
TEST(Worlds, AWorldGoingWhileAnotherIsCurrentResolvesItsOwnRefs) {
    bool resolved = false;
    auto first = std::make_unique<World>();
    first->CreateObject("o").AddComponent<RefReader>(resolved);
    World second;
    EXPECT_EQ(World::Current(), &second);
    first.reset();
    EXPECT_TRUE(resolved);
    EXPECT_EQ(World::Current(), &second);
}

TEST(Worlds, AsManyWorldsAsThereAreTagsLiveAtOnce) {
    std::vector<std::unique_ptr<World>> worlds;
    for (std::uint32_t i = 0; i < World::kMaxWorlds; ++i)
        worlds.push_back(std::make_unique<World>());
    std::set<std::uint32_t> tags;
    for (const auto& w : worlds) tags.insert(w->Tag());
    EXPECT_EQ(tags.size(), World::kMaxWorlds);
    EXPECT_EQ(*tags.begin(), 1u);
    EXPECT_EQ(*tags.rbegin(), World::kMaxWorlds);
}

// Anything a world holds, made on its own.
struct Loose : Object {};

// What cannot go on stops the program at once, saying why.
TEST(WorldsDeathTest, AnObjectWithoutAWorldOrAWorldTooManyStopsTheProgramSayingWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ Loose loose; }, ::testing::KilledBySignal(SIGABRT),
                "an object was made with no world current");
    EXPECT_DEATH(
        {
            std::vector<std::unique_ptr<World>> worlds;
            for (std::uint32_t i = 0; i <= World::kMaxWorlds; ++i)
                worlds.push_back(std::make_unique<World>());
        },
        "more than 255 worlds alive at once");
}

// A distinct empty type for each number, to have many types whose ids can be asked for.
template <int N>
struct Kind {};

template <int... N>
std::vector<std::size_t> TakeIds(std::integer_sequence<int, N...>) {
    // A braced list is evaluated from left to right, so position N holds the id of Kind<N> in both
    // threads' results.
    return {detail::TypeId<Kind<N>>()...};
}

TEST(Worlds, PerTypeIdsAreSafeToTakeFromTwoThreads) {
    std::vector<std::size_t> first, second;
    // Both threads ask for the same 300 types in the same order, which makes them likely to meet
    // on an id's first use.
    std::thread a([&] { first = TakeIds(std::make_integer_sequence<int, 300>{}); });
    std::thread b([&] { second = TakeIds(std::make_integer_sequence<int, 300>{}); });
    a.join();
    b.join();
    EXPECT_EQ(first, second) << "one id per type, whichever thread took it";
    // A set drops duplicates, so equal sizes mean that no two types share an id.
    EXPECT_EQ(std::set<std::size_t>(first.begin(), first.end()).size(), first.size());
}

}  // namespace
}  // namespace duorun
