/*
 * Checks where a sequence places its items in time, when its callbacks run, how its ease bends the
 * timeline, and that it is controlled and counted as one tween. Most steps are 0.25 s, which a
 * float holds exactly, so summed frames meet marks such as 0.5 and 1.5 without rounding. An item's
 * slot in the values array is set to -1 when the item is made, a value its tween from 0 to 1 does
 * not write, so -1 means that the item has not played yet. The timing table goes through one
 * runner that samples the items after every frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "tweens/tween_fixture.h"

namespace duorun {
namespace {

class SequenceTest : public TweenWorld {
public:
    std::array<float, 6> values{};
    // A linear float tween from 0 to 1 that writes values[i]; values[i] is -1 until it does.
    Tween Item(int i, float seconds) {
        values[static_cast<std::size_t>(i)] = -1.0f;
        // The tween writes to this slot in later frames, so the array has to outlive the tween,
        // and two items in play together need different indices.
        return Ramp(values[static_cast<std::size_t>(i)], seconds);
    }
};

// Where each item of a sequence plays, checked by sampling every item's value each frame.
struct Window {
    int item;
    // Seconds from the start of the sequence to the item's first value, with any delay of the
    // item's own included.
    float start;
    // Used as a divisor when the expected value is worked out, so it must not be 0.
    float length;
};
struct TimingCase {
    const char* name;
    // A plain function pointer, so a build lambda can capture nothing and has to reach the runner
    // and the items through the fixture.
    void (*build)(SequenceTest&, Sequence&);
    float duration;
    std::vector<Window> windows;
};

class SequenceTiming : public SequenceTest {
public:
    // Builds one case, then compares each item with the linear value its window predicts: -1
    // before the start, a rise from 0 to 1 within it, and 1 afterwards. Cases share the fixture,
    // and Item resets the slots that each one uses.
    void Run(const TimingCase& c) {
        SCOPED_TRACE(c.name);
        Sequence s = runner.MakeSequence();
        c.build(*this, s);
        EXPECT_FLOAT_EQ(s.Duration(), c.duration);
        constexpr float dt = 0.25f;
        // Goes on for half a second past the end, to show that finished items keep their value of
        // 1 and that the sequence is no longer active.
        for (float t = dt; t <= c.duration + 0.5f; t += dt) {
            world.Step(dt);
            for (const Window& w : c.windows) {
                const float v = values[static_cast<std::size_t>(w.item)];
                // The comparison is strict, so in the frame that lands exactly on its start an
                // item must already have written 0.
                if (t < w.start) {
                    EXPECT_EQ(v, -1.0f) << "item " << w.item << " at " << t;
                } else {
                    EXPECT_NEAR(v, std::clamp((t - w.start) / w.length, 0.0f, 1.0f), 1e-5f)
                        << "item " << w.item << " at " << t;
                }
            }
        }
        EXPECT_FALSE(s.IsActive());
    }
};

TEST_F(SequenceTiming, ItemsPlayWhereAppendJoinInsertPrependAndIntervalsPutThem) {
    const TimingCase cases[] = {
        {"append",
         [](SequenceTest& f, Sequence& s) { s.Append(f.Item(0, 1.0f)).Append(f.Item(1, 0.5f)); },
         1.5f,
         {{0, 0.0f, 1.0f}, {1, 1.0f, 0.5f}}},
        {"join",
         [](SequenceTest& f, Sequence& s) {
             // Join starts an item together with the last appended one, and the next Append goes
             // after the longer of the two: item 2 starts at 1.0, not at 0.5.
             s.Append(f.Item(0, 1.0f)).Join(f.Item(1, 0.5f));
             s.Append(f.Item(2, 1.0f)).Join(f.Item(3, 0.5f));
         },
         2.0f,
         {{0, 0.0f, 1.0f}, {1, 0.0f, 0.5f}, {2, 1.0f, 1.0f}, {3, 1.0f, 0.5f}}},
        {"insert",
         [](SequenceTest& f, Sequence& s) {
             // The inserted item runs from 0.25 to 1.25 and so moves the end of the sequence. The
             // next Append starts at 1.25 rather than 1.0, which makes 1.75 in all.
             s.Append(f.Item(0, 1.0f)).Insert(0.25f, f.Item(1, 1.0f)).Append(f.Item(2, 0.5f));
         },
         1.75f,
         {{0, 0.0f, 1.0f}, {1, 0.25f, 1.0f}, {2, 1.25f, 0.5f}}},
        {"intervals and prepend",
         [](SequenceTest& f, Sequence& s) {
             // Each prepend shifts everything already placed. Item 0 starts at 0.5, moves to 0.75
             // with the interval and to 1.25 with item 1, and ends at 2.25.
             s.AppendInterval(0.5f).Append(f.Item(0, 1.0f)).PrependInterval(0.25f);
             s.Prepend(f.Item(1, 0.5f));
         },
         2.25f,
         {{0, 1.25f, 1.0f}, {1, 0.0f, 0.5f}}},
        {"nested, and a delay that takes its place",
         [](SequenceTest& f, Sequence& s) {
             Sequence inner = f.runner.MakeSequence();
             inner.Append(f.Item(1, 0.5f)).Append(f.Item(2, 0.5f));
             // The inner sequence takes up its full second, from 0.5 to 1.5. Item 3 then waits out
             // its 0.25 s delay and plays from 1.75 to 2.25.
             s.Append(f.Item(0, 0.5f)).Append(inner);
             s.Append(f.Item(3, 0.5f).SetDelay(0.25f));
         },
         2.25f,
         {{0, 0.0f, 0.5f}, {1, 0.5f, 0.5f}, {2, 1.0f, 0.5f}, {3, 1.75f, 0.5f}}},
        {"an item's loops take their place",
         [](SequenceTest& f, Sequence& s) {
             // Two loops of 0.5 s fill one second, so item 1 starts at 1.0. Item 0 has no window,
             // because its value starts over and does not fit a single rise.
             s.Append(f.Item(0, 0.5f).SetLoops(2)).Append(f.Item(1, 0.5f));
         },
         1.5f,
         {{1, 1.0f, 0.5f}}},
    };
    for (const TimingCase& c : cases) Run(c);
}

TEST_F(SequenceTest, CallbacksRunWhenPlayReachesThemEvenInOneLongStep) {
    std::vector<std::string> log;
    Sequence s = runner.MakeSequence();
    // The callback at 0.5 is added after the item that ends at 1.0 but has to run before it
    // completes: order follows the time on the timeline, not the order of the calls.
    s.AppendCallback([&] { log.push_back("at 0"); })
        .Append(Item(0, 1.0f).OnComplete([&] { log.push_back("item done"); }))
        .InsertCallback(0.5f, [&] { log.push_back("at 0.5"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("at 1.5"); });
    s.OnComplete([&] { log.push_back("sequence done"); });
    world.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0"}));
    world.Step(0.25f);
    EXPECT_EQ(log.back(), "at 0.5");
    // One step past everything left: each item still runs, in timeline order.
    runner.Update(5.0f, 5.0f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"at 0", "at 0.5", "item done", "at 1.5", "sequence done"}));
    EXPECT_EQ(values[0], 1.0f);
}

// A linear sequence's time is its items' time exactly, stepped or sought: a callback at 7 s of
// 10 runs in the frame that reaches 7 s, and a seek to 7 s shows the item starting there (7 / 10
// is no float, so a time taken through the ease would fall short).
TEST_F(SequenceTest, ALinearSequenceMeetsItsItemsAtTheirExactTimes) {
    int calls = 0;
    Sequence s = runner.MakeSequence();
    s.AppendInterval(10.0f).InsertCallback(7.0f, [&] { ++calls; }).SetEase(Ease::Linear);
    // 27 frames reach 6.75 s, just short of the callback, and the next frame lands exactly on 7 s.
    Steps(27, 0.25f);
    EXPECT_EQ(calls, 0);
    world.Step(0.25f);
    EXPECT_EQ(calls, 1);

    float value = -1.0f;
    Sequence sought = runner.MakeSequence();
    sought.AppendInterval(7.0f)
        .Append(runner.Float(5.0f, 6.0f, 3.0f, [&](float v) { value = v; }))
        .SetEase(Ease::Linear);
    sought.Goto(7.0f);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(SequenceTest, ATweenReadsItsStartWhenTheSequenceReachesIt) {
    Transform& t = world.CreateObject("o").GetTransform();
    Sequence s = runner.MakeSequence();
    s.Append(runner.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(runner.LocalMove(t, {1, 2, 0}, 0.5f).SetEase(Ease::Linear));
    // After 0.75 s the second move is halfway. It starts from (1, 0, 0), where the first one
    // ended, so x stays 1; a start read when the tween was made would give an x of 0.5.
    Steps(3, 0.25f);
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 1, 0));
    Steps(1, 0.25f);
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, 0));
}

TEST_F(SequenceTest, ItsOwnEaseBendsTheWholeTimelineAndTheLaterItemWritesLast) {
    float shared = -1.0f;
    Sequence s = runner.MakeSequence();
    // Both items write the same variable in each frame. The joined one comes later, so its value
    // between 5 and 6 is the one that remains.
    s.Append(Ramp(shared, 1.0f)).Join(runner.Float(5.0f, 6.0f, 1.0f, [&](float v) { shared = v; }));
    s.SetEase(Ease::InQuad);
    Steps(2, 0.25f);
    // Sequence time 0.5 under InQuad is 0.25 into the items.
    EXPECT_NEAR(shared, 5.0f + EaseValue(kDefaultEase, 0.25f), 1e-5f);
}

// A sequence's ease spans its whole length: 1 s into a 2 s sequence under InQuad, its items
// are 0.5 s in.
TEST_F(SequenceTest, ItsEaseSpansItsWholeLength) {
    float value = -1.0f;
    Sequence s = runner.MakeSequence();
    s.Append(Ramp(value, 2.0f));
    s.SetEase(Ease::InQuad);
    Steps(4, 0.25f);
    // Halfway through, InQuad gives 0.5 * 0.5 = 0.25 of the 2 s length, which is 0.5 s, and a 2 s
    // ramp stands at 0.25 there.
    EXPECT_NEAR(value, 0.25f, 1e-5f);
}

// Items move only when their sequence moves them: not while it is paused, and a later item
// not before the sequence reaches it, even in the frame the items were made.
TEST_F(SequenceTest, ItemsAreSteppedByTheirSequenceAlone) {
    Sequence s = runner.MakeSequence();
    s.Append(Item(0, 1.0f)).Append(Item(1, 1.0f));
    s.Pause();
    Steps(4, 0.25f);
    EXPECT_EQ(values[0], -1.0f);
    EXPECT_EQ(values[1], -1.0f);
    s.Play();
    Steps(3, 0.25f);
    EXPECT_NEAR(values[0], 0.75f, 1e-5f);
    EXPECT_EQ(values[1], -1.0f);
    // Five frames of play make 1.25 s, so the second item is 0.25 s in. The paused frames do not
    // count.
    Steps(2, 0.25f);
    EXPECT_NEAR(values[1], 0.25f, 1e-5f);
}

TEST_F(SequenceTest, ASequenceIsOneTweenForKillCompleteTimeScaleAndCounts) {
    Sequence s = runner.MakeSequence();
    s.Append(Item(0, 1.0f)).Append(Item(1, 1.0f));
    // The two items are not counted on their own, only the sequence that holds them.
    EXPECT_EQ(runner.ActiveCount(), 1u);
    s.SetTimeScale(2.0f);
    world.Step(0.25f);
    // One frame of 0.25 s at double speed moves the item by 0.5 s.
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    // Completing also finishes the second item, which play had not reached yet.
    s.Complete();
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(runner.ActiveCount(), 0u);

    Sequence other = runner.MakeSequence();
    Tween inner = Item(2, 1.0f);
    other.Append(inner);
    // A tween inside a sequence is played by it; its own controls do nothing.
    inner.Kill();
    inner.Pause();
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(values[2], 0.5f);
    other.Kill();
    // An item cannot be killed by its own handle, but it ends together with its sequence.
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, TheTimelineIsFixedOnceItPlaysAndATweenJoinsOneSequenceOnly) {
    Sequence first = runner.MakeSequence();
    Sequence second = runner.MakeSequence();
    Tween item = Item(0, 1.0f);
    Tween dead = Item(1, 1.0f);
    dead.Kill();
    first.Append(item);
    // None of the three is taken: the item already belongs to the first sequence, a sequence
    // cannot hold itself, and the last tween is dead. The length therefore stays 0.
    second.Append(item).Append(second).Append(dead);
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
    world.Step(0.25f);
    // The step above has started play, so these additions are ignored and the length stays at the
    // 1 s of the first item.
    first.Append(Item(2, 1.0f)).AppendInterval(3.0f).AppendCallback([] {});
    EXPECT_FLOAT_EQ(first.Duration(), 1.0f);
}

TEST_F(SequenceTest, AnItemWhoseTargetGoesIsSkippedAndABoundSequenceDiesWithItsObject) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    bool loose = false;
    bool bound = false;
    int kills = 0;
    Sequence free = runner.MakeSequence();
    // This sequence is not bound to the object it moves. When that object goes, only the move is
    // lost, and the later item and callback still play.
    free.Append(runner.LocalMove(a.GetTransform(), {4, 0, 0}, 1.0f))
        .Append(Item(0, 1.0f))
        .AppendCallback([&] { loose = true; });
    Sequence tied = runner.MakeSequence();
    tied.Append(runner.LocalMove(b.GetTransform(), {4, 0, 0}, 1.0f))
        .AppendCallback([&] { bound = true; })
        .BindTo(&b);
    tied.OnKill([&] { ++kills; });
    Steps(2, 0.25f);
    // Both objects go at 0.5 s, in the middle of their moves. The 12 frames that follow cover 3 s,
    // more than the 1.5 s that the unbound sequence has left.
    world.Destroy(a);
    world.Destroy(b);
    Steps(12, 0.25f);
    EXPECT_TRUE(loose);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_FALSE(bound);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tied.IsActive());
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(SequenceTest, KillingByTargetOrIdTakesTheWholeSequence) {
    GameObject& o = world.CreateObject("o");
    Sequence s = runner.MakeSequence();
    s.Append(Item(0, 1.0f)).Append(runner.Scale(o.GetTransform(), 2.0f, 1.0f));
    Sequence t = runner.MakeSequence();
    t.Append(Item(1, 1.0f).SetId(7)).Append(Item(2, 1.0f));
    Tween alone = Item(3, 1.0f).SetId(7);
    world.Step(0.25f);
    // The scale tween has not been reached yet, but its target still matches. The result counts
    // the whole sequence as one.
    EXPECT_EQ(runner.KillTweensOf(o), 1);
    EXPECT_FALSE(s.IsActive());
    // Counts two: the sequence that holds an item with this id, and the tween on its own. Item 2
    // has no id but completes with its sequence.
    EXPECT_EQ(runner.CompleteById(7), 2);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[3], 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(alone.IsActive());
    EXPECT_EQ(runner.KillById(7), 0);
}

}  // namespace
}  // namespace duorun
