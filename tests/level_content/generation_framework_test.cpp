// The generation framework: intervals and their point search, the list collector and the
// manager's events, delayed clears and type errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/world.h"
#include "level_content/default_collector.h"
#include "level_content/default_provider.h"
#include "level_content/double_point_interval.h"
#include "level_content/double_point_interval_component.h"
#include "level_content/generation_manager.h"
#include "level_content/not_implemented_error.h"
#include "level_content/selector_base.h"

namespace duorun {
namespace {

struct IntervalCase {
    const char* what;
    std::vector<const char*> children;  // in order, each at z = its index + 1
    const char* beginning;              // the child expected, or "pivot"
    const char* ending;
};

// The search ignores case and surrounding white space, but the trimmed name must match whole:
// "Begin" and "Endings" do not count. When several children match, the last one wins, which "end"
// and "END" tell apart by their spelling.
TEST(DoublePointIntervals, PointSearchByTrimmedLowerCaseNames) {
    const IntervalCase cases[] = {
        {"the default names", {"Beginning", "Ending"}, "Beginning", "Ending"},
        {"the alternatives, any case, padded", {"  START ", "\tEnd"}, "  START ", "\tEnd"},
        {"no such children: the pivot for both", {"Middle", "Sign"}, "pivot", "pivot"},
        {"two ends: the later", {"end", "beginning", "END"}, "beginning", "END"},
        {"not quite the names", {"Begin", "Endings"}, "pivot", "pivot"},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        GameObject& pivot = world.CreateObject("Piece");
        float z = 1;
        for (const char* name : c.children)
            pivot.CreateChild(name).GetTransform().SetLocalPosition({0, 0, z++});
        // Given only a pivot, the constructor searches its children at once, so no Initialize call
        // is needed here.
        DoublePointInterval interval(&pivot.GetTransform());
        // The ASSERT inside returns from the lambda only, so a missing beginning does not keep the
        // ending from being checked.
        auto expect = [&](const Ref<Transform>& t, const char* name) {
            ASSERT_TRUE(t);
            if (std::string(name) == "pivot")
                EXPECT_EQ(t.Get(), &pivot.GetTransform());
            else
                EXPECT_EQ(t->GetGameObject().Name(), name);
        };
        expect(interval.Beginning, c.beginning);
        expect(interval.Ending, c.ending);
    }
}

TEST(DoublePointIntervals, VectorsAndDistance) {
    World world;
    GameObject& pivot = world.CreateObject("Piece");
    pivot.GetTransform().SetPosition({1, 0, 5});
    pivot.CreateChild("start").GetTransform().SetLocalPosition({0, 0, -2});
    // Local offsets add to the pivot at 1,0,5: start lies at 1,0,3 and end at 4,0,9. The distance
    // is therefore that of 3,0,6, the root of 45.
    pivot.CreateChild("end").GetTransform().SetLocalPosition({3, 0, 4});
    DoublePointInterval interval(&pivot.GetTransform());
    EXPECT_EQ(interval.VectorFromBeginningToPivot(), Vector3(0, 0, 2));
    EXPECT_EQ(interval.VectorFromPivotToEnding(), Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(interval.Distance(), std::sqrt(9.0f + 36.0f));

    // A point that is not there reads as the world's origin.
    const DoublePointInterval open(&pivot.GetTransform(), &pivot.GetTransform(), nullptr);
    // With the ending read as 0,0,0, the vector is the origin minus the pivot, 0,0,0 - 1,0,5.
    EXPECT_EQ(open.VectorFromPivotToEnding(), Vector3(-1, 0, -5));

    DoublePointInterval bare(&world.CreateObject("Bare").GetTransform());
    // Without matching children both points are the pivot itself, so the vector and the distance
    // are zero.
    EXPECT_EQ(bare.VectorFromBeginningToPivot(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(bare.Distance(), 0.0f);
}

TEST(DoublePointIntervals, AuthoredPointsAreKeptAndAHalfAuthoredOneSearches) {
    World world;
    GameObject& pivot = world.CreateObject("Piece");
    Transform& b = pivot.CreateChild("b").GetTransform();
    Transform& e = pivot.CreateChild("e").GetTransform();
    // A child that the search would find. Its absence from `both` shows that no search ran there.
    Transform& start = pivot.CreateChild("start").GetTransform();
    DoublePointInterval both(&pivot.GetTransform(), &b, &e);
    both.Initialize();
    EXPECT_EQ(both.Beginning.Get(), &b);
    EXPECT_EQ(both.Ending.Get(), &e);

    DoublePointInterval half(&pivot.GetTransform(), &b, nullptr);
    // One missing point makes the search run for both: "start" displaces the authored b, and with
    // no end child the ending falls back to the pivot.
    half.Initialize();
    EXPECT_EQ(half.Beginning.Get(), &start) << "a match replaces what was set";
    EXPECT_EQ(half.Ending.Get(), &pivot.GetTransform());

    DoublePointIntervalComponent& component = pivot.AddComponent<DoublePointIntervalComponent>();
    EXPECT_FALSE(component.Interval().Pivot.WasSet()) << "made without a pivot, no search";
    // IntervalOf does not hand out the component's interval while that is unset; it searches the
    // object's children instead.
    EXPECT_EQ(IntervalOf(pivot).Beginning.Get(), &start) << "not present: searched instead";
    // The points are e and b, in that order, so the result differs from what a search would give,
    // which is "start".
    component.Interval() = DoublePointInterval(&pivot.GetTransform(), &e, &b);
    EXPECT_EQ(IntervalOf(pivot).Beginning.Get(), &e) << "the authored one";
}

TEST(DefaultCollectors, CollectAndClearFromEitherEnd) {
    World world;
    DefaultCollector& c = world.CreateObject("Collector").AddComponent<DefaultCollector>();
    EXPECT_EQ(c.FirstCollectedEntity(), nullptr);
    EXPECT_EQ(c.LastCollectedEntity(), nullptr);
    // Clearing an empty collector from either end must do nothing.
    c.ClearFirst();
    c.ClearLast();

    // Refs, not pointers, because the objects are destroyed during the test and a ref then tests
    // false.
    std::vector<Ref<GameObject>> made;
    for (const char* n : {"a", "b", "c", "d"}) {
        made.push_back(&world.CreateObject(n));
        c.Collect(made.back().Get());
    }
    GameObject& stranger = world.CreateObject("stranger");
    EXPECT_EQ(c.FirstCollectedEntity(), made[0].Get());
    EXPECT_EQ(c.LastCollectedEntity(), made[3].Get());
    // From a, b, c, d this takes a, then ClearLast takes d. The stranger is not in the list and
    // changes nothing, then c goes from the middle, leaving b.
    c.ClearFirst();
    c.ClearLast();
    c.Clear(&stranger);
    c.Clear(made[2].Get());
    // Whether the cleared objects are gone is checked after a step, while the collection itself is
    // already empty right after Clear.
    world.Step(0.016f);
    EXPECT_FALSE(made[0]);
    EXPECT_TRUE(made[1]);
    EXPECT_FALSE(made[2]);
    EXPECT_FALSE(made[3]);
    EXPECT_TRUE(Ref<GameObject>(&stranger)) << "an object that was not collected stays alive";
    ASSERT_EQ(c.Collection().size(), 1u);
    c.Clear();
    EXPECT_TRUE(c.Collection().empty());
    world.Step(0.016f);
    EXPECT_FALSE(made[1]);
}

// A piece manager with one template "P" (10 long) in a fresh world.
struct PieceStack {
    PieceStack() {
        piece = &world.CreateObject("P", &world.TemplateScene());
        // Only an end point is made, so the beginning falls back to the pivot and the piece runs
        // from z 0 to z 10.
        piece->CreateChild("end").GetTransform().SetLocalPosition({0, 0, 10});
        GameObject& holder = world.CreateObject("Pieces");
        // The holder stays inactive while its components are added and wired. Activated earlier,
        // they could start before the pieces, the collector and the provider are set.
        holder.SetActive(false);
        provider = &holder.AddComponent<DefaultProvider>();
        provider->SetPieces({piece});
        collector = &holder.AddComponent<DefaultCollector>();
        generator = &holder.AddComponent<DefaultGenerator>();
        generator->SetCollector(collector);
        manager = &holder.AddComponent<GenerationManager>();
        manager->SetProvider(provider);
        holder.SetActive(true);
    }
    // Owns the objects that the pointers below refer to, so they are valid only while this struct
    // lives, and `manager` only until a test destroys it.
    World world;
    GameObject* piece = nullptr;
    DefaultProvider* provider = nullptr;
    DefaultCollector* collector = nullptr;
    DefaultGenerator* generator = nullptr;
    GenerationManager* manager = nullptr;
};

TEST(GenerationManagers, GenerateRaisesItsEventsInAlternation) {
    PieceStack s;
    std::vector<std::string> journal;
    s.manager->OnBeforeGenerate().Add(&journal, [&] { journal.push_back("before"); });
    // A null object would be logged as "nothing", so the expected journal also shows that each
    // round made a piece.
    s.manager->OnGenerate.Add(
        &journal, [&](GameObject* o) { journal.push_back(o ? "generated" : "nothing"); });
    s.manager->Generate(3);
    // Each of the three pieces has its own before event, rather than one for the whole call.
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "generated", "before", "generated",
                                                 "before", "generated"}));
    // Zero and negative counts raise no event, so the journal stays at six entries.
    s.manager->Generate(0);
    s.manager->Generate(-2);
    EXPECT_EQ(journal.size(), 6u);
    EXPECT_TRUE(s.manager->IsInitialized());
}

TEST(GenerationManagers, AnObjectOfAnotherTypeIsATypeErrorAfterTheBeforeEvent) {
    PieceStack s;
    int before = 0;
    s.manager->OnBeforeGenerate().Add(&before, [&] { ++before; });
    // The collector is a component, not a GameObject. The cast to Object* picks the overload whose
    // type check happens at run time.
    EXPECT_THROW(s.manager->Generate(static_cast<Object*>(s.collector)), GenerationTypeError);
    // The before event has gone out by the time the type is checked, so a listener can see a
    // before with no generated object after it.
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(s.collector->Collection().empty());
    Object* made = s.manager->Generate(static_cast<Object*>(s.piece));
    ASSERT_NE(made, nullptr);
    // The returned object is the new piece, which is also the newest in the collector.
    EXPECT_EQ(s.collector->LastCollectedEntity(), made);
}

TEST(GenerationManagers, ClearAfterSecondsOfGameTimeUnlessTheManagerIsGone) {
    PieceStack s;
    s.manager->Generate(2);
    s.manager->Clear(0.5f);
    // Steps add up to 0.45 s, short of 0.5, and the next 0.1 passes it. Each stays below the
    // default longest frame of 1/3 s; a single step of 0.6 would be cut and the clear would come
    // late.
    s.world.Step(0.3f);
    s.world.Step(0.15f);
    EXPECT_EQ(s.collector->Collection().size(), 2u);
    s.world.Step(0.1f);
    EXPECT_TRUE(s.collector->Collection().empty());

    PieceStack t;
    t.manager->Generate(1);
    Ref<GameObject> made = t.collector->LastCollectedEntity();
    t.manager->Clear(0.5f);
    t.world.Destroy(t.manager);  // the manager alone; its generator keeps the pieces
    // 0.6 s in all, past the delay, so the piece survives only because the pending clear went with
    // the manager.
    t.world.Step(0.3f);
    t.world.Step(0.3f);
    EXPECT_TRUE(made) << "the routine ended with its manager";
}

TEST(SelectorAdapters, ResetIsNotImplementedAndChangesNothing) {
    struct Provider {};
    struct Counting : SelectorBase<Provider, int, int> {
        int Select() override { return ++n; }
        // Would bring the next Select back to 1. The adapter's Reset throws without calling it,
        // which the 2 below shows.
        void Reset() override { n = 0; }
        int n = 0;
    };
    struct Adapter : SelectorAdapterBase<Counting, Provider, int, int> {
        Adapter() { selector_ = std::make_unique<Counting>(); }
    } adapter;
    EXPECT_EQ(adapter.Select(), 1);
    EXPECT_THROW(adapter.Reset(), NotImplementedError);
    EXPECT_EQ(adapter.Select(), 2);
    // Only Select is defined, so the Reset that throws is the one inherited from the base.
    struct Asset : AssetSelectorBase<Provider, int, int> {
        int Select() override { return 7; }
    } asset;
    EXPECT_THROW(asset.Reset(), NotImplementedError);
}

}  // namespace
}  // namespace duorun
