/*
 * Exercises the runner's one-call tweens for fades, colours, rotations, punches, shakes and
 * counters, together with eases that take a curve, a function or shape parameters. A test sets a
 * component to a known state, starts a tween on it through the fixture's runner, steps the world
 * by fixed frame times and compares what the component then shows. Where a value is checked
 * part-way, the ease is mostly set to linear, so that the expected number is the start plus the
 * elapsed share of the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/render/animation_curve.h"
#include "host/render/curve_ease.h"
#include "host/ui/canvas_group.h"
#include "host/ui/image.h"
#include "host/ui/text_label.h"
#include "tweens/tween_fixture.h"

namespace duorun {
namespace {

using ShorthandTest = TweenWorld;

TEST_F(ShorthandTest, FadesAndColoursOfImagesLabelsAndGroups) {
    GameObject& ui = world.CreateObject("ui");
    auto& image = ui.AddComponent<Image>();
    auto& group = ui.AddComponent<CanvasGroup>();
    auto& label = world.CreateObject("label").AddComponent<TextLabel>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    label.SetColor({1, 1, 1, 0.0f});
    // Each fade starts from the alpha its target shows: the image runs from 1 to 0, the label from
    // 0 to 1, and the group from 1 to 0.5. After 0.5 s of 1 s that gives 0.5, 0.5 and 0.75.
    runner.Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    runner.Fade(label, 1.0f, 1.0f).SetEase(Ease::Linear);
    runner.Fade(group, 0.5f, 1.0f).SetEase(Ease::Linear);
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(image.GetColor().a, 0.5f);
    // A fade may write the alpha only; the red set above has to survive it.
    EXPECT_FLOAT_EQ(image.GetColor().r, 0.2f);
    EXPECT_FLOAT_EQ(label.Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.75f);
    Steps(2, 0.25f);
    EXPECT_EQ(image.GetColor().a, 0.0f);
    EXPECT_EQ(label.Alpha(), 1.0f);
    EXPECT_EQ(group.Alpha(), 0.5f);

    // The fade left the image at red 0.2 and alpha 0, so halfway to red 1 and alpha 1 it shows 0.6
    // and 0.5.
    runner.ColorTo(image, {1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear);
    Steps(2, 0.25f);
    EXPECT_NEAR(image.GetColor().r, 0.6f, 1e-6f);
    EXPECT_NEAR(image.GetColor().a, 0.5f, 1e-6f);
    Steps(2, 0.25f);
    EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 1));
    // the alpha runs from where it is, here 1, to its end
    runner.ColorTo(image, {1, 0, 0, 0.5f}, 1.0f).SetEase(Ease::Linear);
    Steps(2, 0.25f);
    EXPECT_NEAR(image.GetColor().a, 0.75f, 1e-6f);
}

TEST_F(ShorthandTest, RotationsTakeTheShortestWayInLocalAndWorldSpace) {
    GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    GameObject& child = world.CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    Transform& t = child.GetTransform();
    t.SetLocalEulerAngles({0, 350, 0});
    runner.LocalRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    // Halfway, the angle may be read as just below 360 or just above 0. Adding 180, taking the
    // remainder by 360 and subtracting 180 brings both readings next to 0: 359.9995 becomes
    // -0.0005.
    Steps(2, 0.25f);
    // Through 0, not back round through 180.
    EXPECT_NEAR(std::fmod(t.LocalEulerAngles().y + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    Steps(2, 0.25f);
    EXPECT_NEAR(t.LocalEulerAngles().y, 10.0f, 1e-3f);

    // The target is a world rotation: under a parent turned by 90, a world angle of 180 has to
    // come out as a local angle of 90.
    runner.Rotate(t, {0, 180, 0}, 1.0f);
    Steps(4, 0.25f);
    EXPECT_NEAR(t.EulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ShorthandTest, PunchesAndShakesStayWithinTheirStrengthAndEndAtTheStart) {
    enum class Kind { PunchPosition, PunchRotation, ShakePosition, ShakeRotation, ShakeScale };
    for (const Kind kind : {Kind::PunchPosition, Kind::PunchRotation, Kind::ShakePosition,
                            Kind::ShakeRotation, Kind::ShakeScale}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A new object for each kind, so that what one tween leaves behind can't touch the next
        // one's bounds.
        Transform& t = world.CreateObject("o").GetTransform();
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalEulerAngles({0, 30, 0});
        t.SetLocalScale({1, 1, 1});
        const Vector3 position = t.LocalPosition();
        const Quaternion rotation = t.LocalRotation();
        // The 0 on z is a case of its own: an axis without strength must not move at all, which is
        // why its offset is compared exactly below.
        const Vector3 strength(0.5f, 2.0f, 0.0f);
        switch (kind) {
            case Kind::PunchPosition:
                runner.PunchPosition(t, strength, 1.0f, 5);
                break;
            case Kind::PunchRotation:
                runner.PunchRotation(t, {0, 20, 0}, 1.0f, 5);
                break;
            case Kind::ShakePosition:
                runner.ShakePosition(t, strength, 1.0f, 8);
                break;
            case Kind::ShakeRotation:
                runner.ShakeRotation(t, {0, 20, 0}, 1.0f, 8);
                break;
            case Kind::ShakeScale:
                runner.ShakeScale(t, strength, 1.0f, 8);
                break;
        }
        float moved = 0.0f;
        // 40 steps of 0.025 s cover the whole 1 s, so the checks after the loop see the finished
        // tween.
        for (int i = 0; i < 40; ++i) {
            world.Step(0.025f);
            const Vector3 offset = t.LocalPosition() - position;
            EXPECT_LE(std::abs(offset.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(offset.y), 2.0f + 1e-5f);
            EXPECT_EQ(offset.z, 0.0f);
            const Vector3 scale = t.LocalScale() - Vector3(1, 1, 1);
            EXPECT_LE(std::abs(scale.y), 2.0f + 1e-5f);
            // The turn away from the start in degrees, as one angle: the inverse of the start
            // rotation times the current one is the identity while nothing has turned.
            const float turned =
                glm::degrees(glm::angle(glm::inverse(rotation) * t.LocalRotation()));
            EXPECT_LE(turned, 20.0f + 1e-2f);
            moved = std::max({moved, glm::length(offset), glm::length(scale), turned});
        }
        // A tween that did nothing would pass each bound above; this makes sure that something
        // moved, scaled or turned.
        EXPECT_GT(moved, 0.1f);
        EXPECT_EQ(t.LocalPosition(), position);
        EXPECT_EQ(t.LocalScale(), Vector3(1, 1, 1));
        EXPECT_LT(glm::angle(glm::inverse(rotation) * t.LocalRotation()), 1e-3f);
    }
}

// Each axis of a shake jolts on its own: under the same strength on every axis the offsets
// differ from axis to axis.
TEST_F(ShorthandTest, EachAxisOfAShakeJoltsOnItsOwn) {
    Transform& t = world.CreateObject("o").GetTransform();
    runner.ShakePosition(t, Vector3(1, 1, 1), 1.0f, 10, false);
    // Once set, a flag stays set: one frame in which two axes differ is enough.
    bool xy = false;
    bool yz = false;
    // 50 frames are about 0.83 s, so the shake is still running at the last one.
    for (int i = 0; i < 50; ++i) {
        world.Step(1.0f / 60.0f);
        const Vector3 p = t.LocalPosition();
        xy = xy || p.x != p.y;
        yz = yz || p.y != p.z;
    }
    EXPECT_TRUE(xy);
    EXPECT_TRUE(yz);
}

TEST_F(ShorthandTest, AShakeRepeatsRunForRunAndLeavesTheSharedGeneratorAlone) {
    // Builds its own world for each call, so both runs start from the same state, and hands back
    // the shake's path and the next number of that world's generator.
    auto run = [](std::vector<Vector3>& path, std::uint32_t& draw) {
        World w;
        Transform& t = w.CreateObject("o").GetTransform();
        w.Get<TweenRunner>().ShakePosition(t, {1, 1, 1}, 0.5f, 6);
        for (int i = 0; i < 10; ++i) {
            w.Step(0.05f);
            path.push_back(t.LocalPosition());
        }
        draw = w.GetRandom().NextUInt();
    };
    std::vector<Vector3> first;
    std::vector<Vector3> second;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    run(first, a);
    run(second, b);
    EXPECT_EQ(first, second);
    // A world that never shook must draw the same first number. Had the shake drawn from the
    // shared generator, `a` would be a later number of the sequence.
    World fresh;
    EXPECT_EQ(a, fresh.GetRandom().NextUInt());
}

TEST_F(ShorthandTest, ACounterWritesTheRoundedNumberThroughItsFormat) {
    auto& label = world.CreateObject("label").AddComponent<TextLabel>();
    runner.Counter(label, 10, 20, 1.0f, "Score {0}").SetEase(Ease::Linear);
    // A quarter of the way from 10 to 20 is 12.5, which is shown as 13.
    world.Step(0.25f);
    EXPECT_EQ(label.Text(), "Score 13");
    Steps(3, 0.25f);
    EXPECT_EQ(label.Text(), "Score 20");
}

TEST_F(ShorthandTest, EasesFromACurveAndWithParameters) {
    // A curve as the ease, and a curve of one's own that ends at 0: the tween ends there.
    const AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float value = -1.0f;
    Ramp(value, 1.0f).SetEase(EaseFromCurve(curve));
    world.Step(0.25f);
    EXPECT_NEAR(value, curve.Evaluate(0.25f), 1e-5f);
    float bent = -1.0f;
    // The ease's own result at the end counts here, 1 - 1 = 0, and not the tween's end value of 1.
    Ramp(bent, 1.0f).SetEase([](float t) { return 1.0f - t; });
    Steps(4, 0.25f);
    EXPECT_EQ(bent, 0.0f);

    for (const float t : {0.1f, 0.35f, 0.8f}) {
        // No overshoot: InBack is a cubic; the plain parameters are the plain curves.
        EXPECT_NEAR(EaseValue(Ease::InBack, t, 0.0f, 0.0f), t * t * t, 1e-6f);
        EXPECT_NEAR(EaseValue(Ease::OutBack, t, kBackOvershoot, 0.0f), EaseValue(Ease::OutBack, t),
                    1e-6f);
        // An amplitude of 1 with a period of 0 gives the plain elastic curves, so 0 selects the
        // default period.
        for (const Ease e : {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic})
            EXPECT_NEAR(EaseValue(e, t, 1.0f, 0.0f), EaseValue(e, t), 1e-5f) << EaseName(e);
    }
    // A bigger amplitude swings further past the end.
    float high = 0.0f;
    float higher = 0.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.01f) {
        high = std::max(high, EaseValue(Ease::OutElastic, t, 1.0f, 0.3f));
        higher = std::max(higher, EaseValue(Ease::OutElastic, t, 2.0f, 0.3f));
    }
    EXPECT_GT(higher, high + 0.1f);
    float s = -1.0f;
    // The same parameter through SetEase: without overshoot, half the time gives 0.5 cubed, 0.125.
    Ramp(s, 1.0f).SetEase(Ease::InBack, 0.0f);
    Steps(2, 0.25f);
    EXPECT_NEAR(s, 0.125f, 1e-6f);
}

}  // namespace
}  // namespace duorun
