/*
 * Runs bursts of reward icons in a simulated world and checks where the icons start, scatter, land
 * and go afterwards. A burst is asked for through the effects manager, the reward machine carries
 * it out, and the icons are then read back as children of the target rectangle. Time moves in
 * quarter-second steps, so expectations are step counts: a scatter of 1 s, a flight of at most 2
 * s, then a wait of 2 s before an icon leaves the target. Weak references tell an icon that went
 * back to the pool from one that was destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/effects_scene.h"
#include "host/tween/runner.h"
#include "host/ui/image.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

// The default initializer of effects runs before the constructor body, so the effects manager
// exists by the time the reward machine is made.
class RewardBurst : public EffectsScene {
protected:
    RewardBurst() {
        Make<RewardMachine>("rewards", [&](RewardMachine& m) {
            m.container = &container;
            m.defaultTargetRect = &counter;
        });
    }

    // The icons, in the order they were made.
    std::vector<RectTransform*> Icons() {
        // Counts on the icons being the direct children of counter and on nothing else being
        // parented there. An icon shows up here as soon as it is spawned and drops out when it is
        // pooled or destroyed.
        std::vector<RectTransform*> icons;
        for (int i = 0; i < counter.GetTransform().ChildCount(); ++i)
            icons.push_back(
                counter.GetTransform().Child(i).GetGameObject().GetComponent<RectTransform>());
        return icons;
    }
    RectTransform& OnlyIcon() {
        const std::vector<RectTransform*> icons = Icons();
        // A function that returns a value cannot use ASSERT_EQ, so a wrong count is only recorded
        // here. With no icon at all, at(0) throws instead of reading past the end of the vector.
        EXPECT_EQ(icons.size(), 1u);
        return *icons.at(0);
    }
    // Where the icon stands relative to the container's origin: the spawn point that the
    // reward machine was handed for a screen-space burst.
    Vector2 HandedScreenPoint(const RectTransform& icon) {
        // World positions are compared because the icon hangs under counter, not under container;
        // the depth is dropped.
        const Vector3 offset = icon.GetTransform().Position() - container.GetTransform().Position();
        return {offset.x, offset.y};
    }
    void Clear() {
        // Icons() returns a separate list, so destroying objects cannot disturb the loop.
        // ProcessDestroyed then carries out the removals at once, without a time step, so the next
        // burst starts from an empty counter.
        for (RectTransform* icon : Icons()) world.Destroy(icon->GetGameObject());
        world.ProcessDestroyed();
    }

    EffectsManager& effects = MakeEffects();
};

// The handed point is the spawn point minus half the screen size in whole pixels. For a 1080 x
// 1921 screen the centre is (540, 960), so (600, 900) becomes (60, -60). Without a spawn point the
// burst starts at the centre, which is (0, 0).
TEST_F(RewardBurst, ScreenSpawnPointsAreHandedOnRelativeToTheScreenCentre) {
    const struct {
        int width, height;
        std::optional<Vector2> spawn;
        Vector2 handed;
    } cases[] = {
        {1080, 1920, Vector2(540, 960), {0, 0}},
        {1081, 1920, Vector2(540, 960), {0, 0}},  // half of 1081 is 540 whole pixels
        {1080, 1921, Vector2(600, 900), {60, -60}},
        {1080, 1920, std::nullopt, {0, 0}},
    };
    for (const auto& c : cases) {
        world.Get<InputState>().SetScreenSize(c.width, c.height);
        effects.ShowRewardBurstScreenSpace(1, c.spawn);
        EXPECT_EQ(HandedScreenPoint(OnlyIcon()), c.handed) << c.width << "x" << c.height;
        // Without this the next case would find two icons and OnlyIcon() would fail.
        Clear();
    }
}

TEST_F(RewardBurst, WorldSpawnPointsAreProjectedByTheMainCamera) {
    // No camera: without a spawn point nothing is projected and the icon starts at (0, 0).
    effects.ShowRewardBurstWorldSpace();
    EXPECT_EQ(OnlyIcon().GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
    Clear();

    Camera& camera = MainCamera({0, 0, -10});
    const Vector3 pickUp{1.5f, -2, 8};
    // This spawn point lies off the camera's axis, so its projection differs from the screen
    // centre and a fallback to the centre would show.
    effects.ShowRewardBurstWorldSpace(1, pickUp, Vector2(0, 0), 0);
    const Vector3 projected = camera.WorldToScreenPoint(pickUp);
    // Only x and y of the projection are kept and the depth becomes 0, unlike world-space texts,
    // which keep the projected depth.
    EXPECT_EQ(OnlyIcon().GetTransform().Position(), Vector3(projected.x, projected.y, 0));
}

TEST_F(RewardBurst, FiveIconsScatterFromOneSpotToTheirOwnPointsThenFlyIn) {
    // A fixed seed lets the test repeat the burst's random draws below and work out each icon's
    // scatter point exactly.
    world.GetRandom().InitState(7);
    effects.ShowRewardBurstScreenSpace(5, Vector2(300, 400));
    const std::vector<RectTransform*> icons = Icons();
    // Has to be fatal, since icons[0] and the loops below index the list.
    ASSERT_EQ(icons.size(), 5u);
    const Vector2 start = icons[0]->AnchoredPosition();
    for (RectTransform* icon : icons) EXPECT_EQ(icon->AnchoredPosition(), start);

    // Each icon draws its disc point, its radius, then its scatter time, in turn.
    Random replay;
    replay.InitState(7);
    std::vector<Vector2> expected;
    for (int i = 0; i < 5; ++i) {
        const Vector2 direction = replay.InsideUnitCircle();
        const float radius = replay.Range(50.0f, 100.0f);
        // The result is 1 whatever is drawn and is thrown away. The call stays so that the replay
        // makes the same sequence of calls as the burst; the draws of the next icon depend on that
        // order.
        replay.Range(1.0f, 1.0f);
        expected.push_back(start + direction * radius);
    }

    Steps(4, 0.25f);  // the scatter time, 1 s
    for (int i = 0; i < 5; ++i) {
        const Vector2 at = icons[i]->AnchoredPosition();
        EXPECT_NEAR(at.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-3f) << i;
        // The disc point is at most 1 long and the radius at most 100, so their product cannot
        // pass 100; the small extra allows for float rounding.
        EXPECT_LE(glm::length(at - start), 100.0f + 1e-3f) << i;
        // Compares each icon with those before it, ten pairs for five icons, so that no two share
        // a scatter point.
        for (int j = 0; j < i; ++j) EXPECT_NE(at, icons[j]->AnchoredPosition()) << i << j;
    }
    Steps(8, 0.25f);  // the longest flight, 2 s
    for (RectTransform* icon : icons) EXPECT_EQ(icon->AnchoredPosition(), Vector2(0, 0));
}

// With a multiplier of 0 the scatter point equals the start, yet the scatter still takes its full
// second. Four steps of 0.25 s leave the icon in place and the fifth, the first frame of the
// flight, moves it.
TEST_F(RewardBurst, AZeroRadiusHoldsTheIconForItsScatterTime) {
    iconSettings->BurstRadiusMultiplier = RangeFloat(0, 0);
    effects.ShowRewardBurstScreenSpace(1, Vector2(700, 500));
    RectTransform& icon = OnlyIcon();
    const Vector2 start = icon.AnchoredPosition();
    Steps(4, 0.25f);
    EXPECT_EQ(icon.AnchoredPosition(), start);
    world.Step(0.25f);
    EXPECT_NE(icon.AnchoredPosition(), start);
}

TEST_F(RewardBurst, IconsArriveAtTheTargetOriginWhateverTheDestinationAndGoTwoSecondsLater) {
    // Equal ends fix the flight at 1 s, so the exact step of the landing can be checked.
    iconSettings->TimeToFinalPoint = RangeFloat(1, 1);
    // The last argument is a destination of (900, 1800). The icon still lands at anchored position
    // (0, 0) of counter, which is what this test pins down.
    effects.ShowRewardBurstScreenSpace(1, Vector2(100, 100), Vector2(900, 1800));
    RectTransform& icon = OnlyIcon();
    // A plain reference could not tell whether the object still exists. The Ref turns false once
    // the object is destroyed, so below it shows that the icon was pooled instead.
    const Ref<GameObject> object(&icon.GetGameObject());
    Steps(7, 0.25f);  // scatter 1 s, then the flight of 1 s begins with the next frame
    EXPECT_NE(icon.AnchoredPosition(), Vector2(0, 0));
    // The eighth step makes 2 s in all, 1 s of scatter and 1 s of flight, and puts the icon
    // exactly on the target.
    world.Step(0.25f);
    EXPECT_EQ(icon.AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(icon.GetTransform().Parent(), &counter.GetTransform());
    // Seven steps are 1.75 s after landing, so the icon is still shown; the eighth completes the 2
    // s wait.
    Steps(7, 0.25f);
    EXPECT_TRUE(object->ActiveInHierarchy());
    world.Step(0.25f);
    // Gone from the counter, back in the machine's pool for the next burst.
    EXPECT_TRUE(Icons().empty());
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->ActiveInHierarchy());
    effects.ShowRewardBurstScreenSpace(1, Vector2(100, 100));
    EXPECT_EQ(&OnlyIcon().GetGameObject(), object.Get());
}

TEST_F(RewardBurst, AnIconWhosePoolWasClearedOrWhoseMachineWentIsDestroyedWhenItLands) {
    // The case that destroys the machine has to come last, because the fixture's only machine is
    // gone after it and a further burst would have none to use.
    for (const bool machineGone : {false, true}) {
        effects.ShowRewardBurstScreenSpace(1, Vector2(100, 100));
        const Ref<GameObject> icon(&OnlyIcon().GetGameObject());
        if (machineGone) {
            world.Destroy(RewardMachine::Instance()->GetGameObject());
        } else {
            RewardMachine::Instance()->ClearIcons();
        }
        // 24 steps are 6 s, more than the longest life of an icon: 1 s of scatter, up to 2 s of
        // flight and 2 s of waiting.
        Steps(24, 0.25f);
        EXPECT_FALSE(icon) << machineGone;
        EXPECT_TRUE(Icons().empty());
    }
}

// An icon destroyed on its way home (its screen gone) takes its flight with it.
TEST_F(RewardBurst, AnIconDestroyedOnItsWayHomeTakesItsFlightWithIt) {
    effects.ShowRewardBurstScreenSpace(1, Vector2(100, 100));
    Steps(5, 0.25f);  // scattered: the flight home has begun
    // Makes sure a tween is running before the icon goes; otherwise the count of zero at the end
    // would prove nothing.
    ASSERT_GT(TweenRunner::Current().ActiveCount(), 0u);
    world.Destroy(OnlyIcon().GetGameObject());
    Steps(2, 0.25f);  // gone at the end of the first, its flight with it in the next
    EXPECT_EQ(TweenRunner::Current().ActiveCount(), 0u);
}

TEST_F(RewardBurst, PreparedIconsWaitIdleAndServeTheNextBurst) {
    RewardMachine& machine = *RewardMachine::Instance();
    machine.iconsPrepared = 3;
    machine.PrepareIcons();
    // Fatal because Child(0) is read next. The idle icons sit under one child of the machine, not
    // directly under the machine.
    ASSERT_EQ(machine.GetTransform().ChildCount(), 1) << "one holder of idle icons";
    const Transform& holder = machine.GetTransform().Child(0);
    EXPECT_EQ(holder.ChildCount(), 3);
    // Remembers one idle object by address, to show later that the burst took it from the pool and
    // did not make a new one.
    const GameObject* idle = &holder.Child(0).GetGameObject();
    effects.ShowRewardBurstScreenSpace(3, Vector2(100, 100));
    EXPECT_EQ(holder.ChildCount(), 0);
    const std::vector<RectTransform*> icons = Icons();
    ASSERT_EQ(icons.size(), 3u);
    // Searches the whole list, so the test does not depend on the order in which idle icons are
    // handed out.
    EXPECT_TRUE(std::any_of(icons.begin(), icons.end(),
                            [&](const RectTransform* r) { return &r->GetGameObject() == idle; }));
}

TEST_F(RewardBurst, WithoutATargetRectangleNoIconIsShown) {
    RewardMachine::Instance()->defaultTargetRect = nullptr;
    effects.ShowRewardBurstScreenSpace(2, Vector2(100, 100));
    EXPECT_EQ(container.GetTransform().ChildCount(), 0);
    // One error for the whole burst, although two icons were asked for.
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(RewardBurst, AnIconTakenBackStartsItsNextFlightLikeANewOne) {
    world.Get<TypeRegistry>().RegisterComponent<Image>("Image");
    const Color gold{1.0f, 0.8f, 0.1f, 1.0f};
    // The template is changed before the first burst, so gold and a scale of 2 are the values a
    // reused icon has to come back with, not the defaults.
    iconTemplate->GetGameObject().AddComponent<Image>().SetColor(gold);
    iconTemplate->GetGameObject().GetTransform().SetLocalScale(Vector3(2.0f));
    TweenRunner& tweens = TweenRunner::Current();

    // The flight of a new icon, as a baseline: where it is at every step.
    world.GetRandom().InitState(11);
    effects.ShowRewardBurstScreenSpace(1, Vector2(300, 200));
    const Ref<GameObject> first(&OnlyIcon().GetGameObject());
    std::vector<Vector2> path;
    // The position is stored before each step, so path[0] is the starting point and path[7] the
    // position after 1.75 s. The comparison loop at the end uses the same order.
    for (int i = 0; i < 8; ++i, world.Step(0.25f)) path.push_back(OnlyIcon().AnchoredPosition());
    // Its use leaves marks: a colour, a scale, a tween of its own that outlives the flight,
    // and a parent of its own.
    first->GetComponent<Image>()->SetColor({0, 0, 1, 0.5f});
    first->GetTransform().SetLocalScale(Vector3(0.3f));
    tweens.Scale(first->GetTransform(), 9.0f, 100.0f);
    // Together with the 8 steps above this makes 6 s, enough for the icon to land, wait and return
    // to the pool.
    Steps(16, 0.25f);
    ASSERT_TRUE(Icons().empty());
    ASSERT_TRUE(first);
    EXPECT_EQ(tweens.ActiveCount(), 0u) << "the icon's own tween went with its use";

    // The same seed as for the baseline gives the same random draws, so any difference in the path
    // must come from state left over on the icon.
    world.GetRandom().InitState(11);
    effects.ShowRewardBurstScreenSpace(1, Vector2(300, 200));
    RectTransform& again = OnlyIcon();
    ASSERT_EQ(&again.GetGameObject(), first.Get()) << "the idle icon is used again";
    EXPECT_EQ(again.GetGameObject().GetComponent<Image>()->GetColor(), gold);
    EXPECT_EQ(again.GetTransform().LocalScale(), Vector3(2.0f));
    EXPECT_EQ(again.GetTransform().Parent(), &counter.GetTransform());
    for (int i = 0; i < 8; ++i, world.Step(0.25f))
        EXPECT_EQ(again.AnchoredPosition(), path[static_cast<std::size_t>(i)]) << i;
}

TEST_F(RewardBurst, BurstsOfPreparedIconsAllocateNothing) {
    // Without a working counter the difference would mean nothing, so the test is skipped rather
    // than passed.
    if (!testing::kCountsAllocations) GTEST_SKIP() << "allocations are not counted here";
    RewardMachine& machine = *RewardMachine::Instance();
    // Three bursts of two icons start 0.5 s apart, so all six are out together before the first
    // returns. The pool is used up exactly, and one icon fewer would force an allocation.
    machine.iconsPrepared = 6;
    machine.PrepareIcons();
    // A first round to its end, so that the tweens and routines have their records.
    for (int round = 0; round < 2; ++round) {
        const long before = testing::AllocationCount();
        for (int burst = 0; burst < 3; ++burst) {
            effects.ShowRewardBurstScreenSpace(2, Vector2(100, 100));
            Steps(2, 0.25f);
        }
        Steps(24, 0.25f);
        ASSERT_TRUE(Icons().empty());
        // Only the second round is judged. The Icons() call above falls within the measured
        // stretch, but by then it returns an empty vector, which needs no storage.
        if (round == 1) {
            EXPECT_EQ(testing::AllocationCount() - before, 0);
        }
    }
    EXPECT_EQ(machine.GetTransform().ChildCount(), 1) << "one holder of idle icons";
}

TEST_F(RewardBurst, ARectangleOnAChildOfTheIconFliesAndGoesWithIt) {
    GameObject& root = world.CreateObject("Gem", &world.TemplateScene());
    auto& gem = root.AddComponent<RewardEntityComponents>();
    RectTransform& face = root.CreateChild("Face").AddComponent<RectTransform>();
    // The rectangle that flies belongs to a child, so the copy splits in two during the flight:
    // its root stays under container while Face moves under counter.
    gem._rectTransform = &face;
    gem._settings = iconSettings;
    effects.rewardMachineOptions.defaultTemplate = &gem;

    effects.ShowRewardBurstScreenSpace(1, Vector2(100, 100));
    RectTransform& icon = OnlyIcon();
    EXPECT_NE(&icon, &face) << "the copy's own rectangle flies";
    EXPECT_EQ(icon.GetGameObject().Name(), "Face");
    ASSERT_EQ(container.GetTransform().ChildCount(), 1);
    // Both halves are watched, because destroying only the flying rectangle would leave an empty
    // root behind in the container.
    const Ref<GameObject> copy(&container.GetTransform().Child(0).GetGameObject());
    const Ref<GameObject> flying(&icon.GetGameObject());
    Steps(24, 0.25f);
    // Unlike an icon whose rectangle is on its root, this one is destroyed after landing and not
    // kept for reuse.
    EXPECT_FALSE(flying);
    EXPECT_FALSE(copy);
    EXPECT_EQ(&face.GetTransform().Parent()->GetGameObject(), &root) << "the template stays whole";
}

TEST_F(RewardBurst, ATimeScaleOfZeroFreezesIconsMidFlight) {
    effects.ShowRewardBurstScreenSpace(3, Vector2(100, 100));
    // 1.5 s in, the 1 s scatter is over, so the freeze catches the icons on their way to the
    // target.
    Steps(6, 0.25f);
    std::vector<Vector2> held;
    for (RectTransform* icon : Icons()) held.push_back(icon->AnchoredPosition());
    world.GetTime().SetTimeScale(0.0f);
    Steps(100, 0.25f);
    const std::vector<RectTransform*> icons = Icons();
    ASSERT_EQ(icons.size(), 3u);
    // Compared exactly: frozen frames must not move an icon even by a rounding error.
    for (std::size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->AnchoredPosition(), held[i]);
    world.GetTime().SetTimeScale(1.0f);
    // Five seconds cover the rest of the flight and the 2 s wait, so the icons finish normally
    // once time runs again.
    Steps(20, 0.25f);
    EXPECT_TRUE(Icons().empty());
}

TEST_F(RewardBurst, NothingIsMadeForNoIconsOrAnIncompleteTemplate) {
    // A count of zero or less is a valid request for nothing: no icon and no error.
    effects.ShowRewardBurstScreenSpace(0);
    effects.ShowRewardBurstScreenSpace(-3);
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(log->Count(LogLevel::Error), 0);

    effects.ShowRewardBurstWorldSpace(2, Vector3(1, 2, 3));  // no main camera to project with
    // a rectangle outside the icon's tree (it would not be copied with it), then none
    const Ref<RectTransform> own = iconTemplate->_rectTransform;
    iconTemplate->_rectTransform = &counter;
    effects.ShowRewardBurstScreenSpace(2);
    iconTemplate->_rectTransform = nullptr;
    effects.ShowRewardBurstScreenSpace(2);
    // The rectangle is restored first, so the next burst can fail only for its missing settings.
    iconTemplate->_rectTransform = own;
    iconTemplate->_settings.reset();
    effects.ShowRewardBurstScreenSpace(2);
    effects.rewardMachineOptions.defaultTemplate.Reset();
    effects.ShowRewardBurstScreenSpace(2);
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(container.GetTransform().ChildCount(), 0);
    // One error per failed burst, not per icon: no camera, a foreign rectangle, no rectangle, no
    // settings and no template.
    EXPECT_EQ(log->Count(LogLevel::Error), 5);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "has no _rectTransform of its own"));
}

}  // namespace
}  // namespace duorun
