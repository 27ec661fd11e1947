// What a renderer reads from the camera and from broken objects: the projection matrices and the
// pieces of debris.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/camera_shake.h"
#include "host/render/debris.h"
#include "host/render/projection.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

TEST(CameraProjection, MatricesAgreeWithTheCamerasOwnProjection) {
    World world;
    world.Get<InputState>().SetScreen(720, 1280, 0);
    GameObject& object = world.CreateObject("Camera");
    object.GetTransform().SetLocalPosition({1, 6, -8});
    object.GetTransform().SetLocalRotation(math::Euler(25, 10, 0));
    Camera& camera = object.AddComponent<Camera>();
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(200.0f);
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 20}, {-2, 0.5f, 5}, {10, -3, 60}};
    for (const bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic);
        const Matrix4 m = ProjectionMatrix(camera, camera.Aspect()) * ViewMatrix(camera);
        for (const Vector3& p : points) {
            const Vector4 clip = m * Vector4(p, 1);
            const Vector3 viewport = camera.WorldToViewportPoint(p);
            EXPECT_NEAR(clip.x / clip.w, 2 * viewport.x - 1, 1e-4f) << orthographic;
            EXPECT_NEAR(clip.y / clip.w, 2 * viewport.y - 1, 1e-4f) << orthographic;
        }
        // The near plane maps to -1, the far one to +1.
        const Transform& t = object.GetTransform();
        const Vector4 nearPoint = m * Vector4(t.Position() + t.Forward() * 0.5f, 1);
        const Vector4 farPoint = m * Vector4(t.Position() + t.Forward() * 200.0f, 1);
        EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
        EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-3f);
    }
}

FractureDebris Broken(std::uint32_t seed) {
    FractureDebris d;
    d.pieces = 8;
    d.seed = seed;
    d.position = {2, 0, 30};
    d.impulseOrigin = {2, 0.5f, 29};
    return d;
}

TEST(Debris, PiecesFlyAwayFromTheImpulseRestOnTheFloorAndGo) {
    const Vector3 center(0, 0.5f, 0), size(1.3f, 1.0f, 0.4f);
    std::array<DebrisPiece, 16> a{}, b{};
    const FractureDebris debris = Broken(101);
    // Nothing before the break, for an unbroken object, or once the debris has gone.
    EXPECT_EQ(PlaceDebris(debris, center, size, -0.1f, a), 0);
    EXPECT_EQ(PlaceDebris(FractureDebris{}, center, size, 0.5f, a), 0);
    EXPECT_EQ(PlaceDebris(debris, center, size, kDebrisLifetime, a), 0);

    ASSERT_EQ(PlaceDebris(debris, center, size, 0.0f, a), 8);
    for (int i = 0; i < 8; ++i) {
        // At the break the pieces lie inside the object's box, each at a place of its own.
        EXPECT_LE(std::abs(a[i].position.x - 2), 0.65f + 1e-4f);
        EXPECT_GE(a[i].position.y, -1e-4f);
        EXPECT_LE(a[i].position.y, 1.0f + 1e-4f);
        EXPECT_LE(std::abs(a[i].position.z - 30), 0.2f + 1e-4f);
        for (int j = 0; j < i; ++j) EXPECT_NE(a[i].position, a[j].position) << i << " " << j;
    }
    ASSERT_EQ(PlaceDebris(debris, center, size, 1.0f, b), 8);
    float meanZ = 0;
    for (int i = 0; i < 8; ++i) {
        meanZ += b[i].position.z - a[i].position.z;
        // Resting on the floor the object stood on, never under it.
        EXPECT_GE(b[i].position.y - b[i].size.y * 0.5f, -1e-3f);
    }
    EXPECT_GT(meanZ / 8, 0.5f) << "the pieces fly away from the impulse origin";

    // The same break looks the same every time; another seed looks different.
    std::array<DebrisPiece, 16> again{}, other{};
    PlaceDebris(debris, center, size, 1.0f, again);
    PlaceDebris(Broken(102), center, size, 1.0f, other);
    EXPECT_EQ(again[3].position, b[3].position);
    EXPECT_NE(other[3].position, b[3].position);
    // At the break the pieces are not yet turned; then each spins at 180 to 720 degrees a
    // second.
    std::array<DebrisPiece, 16> early{};
    ASSERT_EQ(PlaceDebris(debris, center, size, 0.1f, early), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a[i].rotation, debris.rotation) << i;
        const float turned = glm::degrees(glm::angle(early[i].rotation));
        EXPECT_GE(turned, 18.0f - 1e-2f) << i;
        EXPECT_LE(turned, 72.0f + 1e-2f) << i;
    }
    // Over many pieces their sizes take the whole of their spread, 0.6 to 1 of a share.
    FractureDebris many = debris;
    many.pieces = 64;
    std::array<DebrisPiece, 64> all{};
    ASSERT_EQ(PlaceDebris(many, center, size, 0.5f, all), 64);
    float smallest = 1.0f, largest = 0.0f;
    for (const DebrisPiece& p : all) {
        const float ofShare = p.size.y / (size.y / 4.0f);
        smallest = std::min(smallest, ofShare);
        largest = std::max(largest, ofShare);
    }
    EXPECT_GE(smallest, 0.6f - 1e-4f);
    EXPECT_LT(smallest, 0.7f);
    EXPECT_GT(largest, 0.9f);
    EXPECT_LE(largest, 1.0f + 1e-4f);
    // Fewer slots than pieces: only that many are written.
    std::array<DebrisPiece, 3> few{};
    EXPECT_EQ(PlaceDebris(debris, center, size, 0.5f, few), 3);
    // Near the end the pieces shrink away.
    PlaceDebris(debris, center, size, kDebrisLifetime - 0.05f, a);
    EXPECT_LT(a[0].size.x, b[0].size.x);
}

// In the air a piece flies straight away from the impulse, level with it, at 2 to 5 m/s,
// and falls under gravity; each is about a share of the object's box (8 pieces: half of it
// along each side).
TEST(Debris, PiecesFlyBallisticallyStraightAwayFromTheImpulse) {
    const Vector3 center(0, 0.5f, 0), size(1.3f, 1.0f, 0.4f);
    FractureDebris debris = Broken(7);
    debris.impulseOrigin = {5, 0.5f, 30};
    constexpr float kDt = 0.1f;
    std::array<std::array<DebrisPiece, 8>, 3> at{};
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(PlaceDebris(debris, center, size, 0.1f + kDt * k, at[k]), 8);
    int inTheAir = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Vector3 p0 = at[0][i].position, p1 = at[1][i].position, p2 = at[2][i].position;
        const glm::vec2 step(p1.x - p0.x, p1.z - p0.z);
        const glm::vec2 from(p0.x - debris.impulseOrigin.x, p0.z - debris.impulseOrigin.z);
        EXPECT_NEAR(p2.x - p1.x, step.x, 1e-4f);
        EXPECT_NEAR(p2.z - p1.z, step.y, 1e-4f);
        EXPECT_GT(glm::dot(glm::normalize(step), glm::normalize(from)), 0.999f);
        EXPECT_GE(glm::length(step) / kDt, 2.0f - 1e-3f);
        EXPECT_LE(glm::length(step) / kDt, 5.0f + 1e-3f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(at[0][i].size[axis], 0.6f * 0.5f * size[axis] - 1e-5f) << axis;
            EXPECT_LE(at[0][i].size[axis], 0.5f * size[axis] + 1e-5f) << axis;
        }
        // A piece resting on the floor at one of the times is not in free fall.
        const bool resting = [&] {
            for (int k = 0; k < 3; ++k)
                if (std::abs(at[k][i].position.y - at[k][i].size.y * 0.5f) < 1e-5f) return true;
            return false;
        }();
        if (resting) continue;
        ++inTheAir;
        EXPECT_NEAR(p2.y - 2.0f * p1.y + p0.y, -9.81f * kDt * kDt, 1e-4f);
    }
    EXPECT_GE(inTheAir, 4);
    // Well before they shrink away, every piece has come down and rests on the floor.
    std::array<DebrisPiece, 8> late{};
    ASSERT_EQ(PlaceDebris(debris, center, size, 1.5f, late), 8);
    for (const DebrisPiece& p : late) EXPECT_NEAR(p.position.y - p.size.y * 0.5f, 0.0f, 1e-4f);
    // An object scaled up stood on the same floor: its pieces come to rest there too.
    FractureDebris doubled = debris;
    doubled.scale = {2, 2, 2};
    doubled.position.y = 3.0f;
    std::array<DebrisPiece, 8> big{};
    ASSERT_EQ(PlaceDebris(doubled, center, size, 1.5f, big), 8);
    for (const DebrisPiece& p : big) EXPECT_NEAR(p.position.y - p.size.y * 0.5f, 3.0f, 1e-4f);
    // Once down they lie still (only shrinking away): they neither slide along the floor nor
    // spin on.
    std::array<DebrisPiece, 8> later{};
    ASSERT_EQ(PlaceDebris(debris, center, size, 1.8f, later), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(later[i].position.x, late[i].position.x);
        EXPECT_EQ(later[i].position.z, late[i].position.z);
        EXPECT_EQ(later[i].rotation, late[i].rotation);
    }
}

TEST(CameraShake, EachImpulseShakesAlongItsVelocityAndDiesAwayOverItsShapesDuration) {
    auto shape = std::make_shared<ImpulseSignalShape>();
    shape->amplitude = 0.5f;
    shape->frequency = 10.0f;
    shape->duration = 0.25f;
    RecordRing<CameraImpulse> impulses(8);
    EXPECT_EQ(CameraShakeOffset(impulses, 1.0), Vector3(0, 0, 0));
    impulses.push_back({{}, {0, 0, 0}, {0, 2, 0}, shape, 1.0});
    impulses.push_back({{}, {0, 0, 0}, {1, 0, 0}, nullptr, 1.0});  // the default shape
    // The default shape: amplitude 1, one oscillation a second, gone after 0.2 s.
    auto defaultShake = [](float t) {
        return (1.0f - t / 0.2f) * std::sin(2.0f * std::numbers::pi_v<float> * t);
    };
    struct Case {
        double now;
        Vector3 offset;
    };
    const Case cases[] = {
        {0.99, {0, 0, 0}},                          // before they were emitted
        {1.0, {0, 0, 0}},                           // a sine starts at rest
        {1.025, {defaultShake(0.025f), 0.9f, 0}},   // a quarter of the shape's period
        {1.075, {defaultShake(0.075f), -0.7f, 0}},  // three quarters: the other way
        {1.21, {0, 0.16f * std::sin(2.0f * std::numbers::pi_v<float> * 2.1f), 0}},
        {1.25, {0, 0, 0}},  // both have died away
    };
    for (const Case& c : cases) {
        const Vector3 got = CameraShakeOffset(impulses, c.now);
        EXPECT_NEAR(got.x, c.offset.x, 1e-4f) << c.now;
        EXPECT_NEAR(got.y, c.offset.y, 1e-4f) << c.now;
        EXPECT_EQ(got.z, 0.0f) << c.now;
    }
}

// An impulse is looked at up to the longest shake's age, that age included.
TEST(CameraShake, AnImpulseAsOldAsTheLongestShakeStillShakes) {
    auto shape = std::make_shared<ImpulseSignalShape>();
    shape->amplitude = 1.0f;
    shape->frequency = 0.125f;
    shape->duration = 12.0f;
    RecordRing<CameraImpulse> impulses(4);
    impulses.push_back({{}, {0, 0, 0}, {0, 1, 0}, shape, 2.0});
    const double now = 2.0 + kLongestCameraShakeSeconds;
    // 10 s into a 12 s shake of one oscillation each 8 s: at its height, a sixth of it left.
    EXPECT_NEAR(CameraShakeOffset(impulses, now).y, 1.0f / 6.0f, 1e-4f);
    EXPECT_EQ(CameraShakeOffset(impulses, now + 0.5), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace duorun
