/*
 * Checks the vector helpers and the equations of a thrown body. The launch tests ask
 * CalculateLaunchData for a start velocity and a flight time, then replay the flight with PointAt,
 * which does its own arithmetic, to see where the body really goes. The remaining tests cover
 * flights with no real solution, the drawing of the path and the text form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assistance/kinematic_equations.h"
#include "assistance/math_util.h"

namespace duorun {
namespace {

TEST(MathUtilTest, ProjectionIsTheCosineOfTheAngle) {
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector2(3, 0), Vector2(0, 5)), 0.0f, 1e-6f);
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector2(3, 4), Vector2(3, 4)), 1.0f, 1e-6f);
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector3(1, 0, 0), Vector3(0, 0, 2)), 0.0f, 1e-6f);
    // The second vector is twice the first and the result is still 1, so length does not count,
    // only direction.
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector3(1, 2, 3), Vector3(2, 4, 6)), 1.0f, 1e-6f);
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector3(1, 1, 0), Vector3(-2, -2, 0)), -1.0f, 1e-6f);
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector3(1, 0, 0), Vector3(1, 1, 0)), std::sqrt(0.5f),
                1e-6f);
}

// A zero vector has no angle, and dividing by its length would give a non-number, which would fail
// these comparisons.
TEST(MathUtilTest, ProjectionWithAZeroVectorIsZero) {
    EXPECT_EQ(MathUtil::GetProjectionValue(Vector3(0, 0, 0), Vector3(1, 0, 0)), 0.0f);
    EXPECT_EQ(MathUtil::GetProjectionValue(Vector2(0, 0), Vector2(0, 0)), 0.0f);
}

TEST(MathUtilTest, DirectionFromAngleIsMeasuredFromZTowardsX) {
    // The two angles are in degrees and are added: 30 and 60 make 90, which points along +X.
    const struct {
        float angle, local;
        Vector3 expected;
    } cases[] = {
        {0, 0, {0, 0, 1}},    {90, 0, {1, 0, 0}},   {30, 60, {1, 0, 0}},
        {180, 0, {0, 0, -1}}, {-90, 0, {-1, 0, 0}}, {45, 0, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
    };
    for (const auto& c : cases) {
        const Vector3 d = MathUtil::GetDirectionFromAngle(c.angle, c.local);
        EXPECT_NEAR(glm::length(d - c.expected), 0.0f, 1e-6f) << c.angle << " + " << c.local;
    }
}

// Gravity carries its sign, negative for a downward pull, so its term is added rather than
// subtracted.
Vector3 PointAt(const KinematicEquations::LaunchData& launch, const Vector3& origin, float gravity,
                float t) {
    return origin + launch.InitialVelocity() * t + Vector3(0, 1, 0) * gravity * t * t * 0.5f;
}

TEST(KinematicEquationsTest, LaunchRisesToTheApexAndLandsOnTheDestination) {
    const float gravity = -9.81f;
    // The height is measured from the origin, not from the ground or the destination: the third
    // case starts at y = 5, rises to 6 and falls to 0.
    const struct {
        Vector3 origin, destination;
        float height;
    } cases[] = {
        {{0, 0, 0}, {4, 0, 3}, 2.0f},
        {{1, 2, 3}, {-5, 3, 10}, 4.0f},
        {{0, 5, 0}, {2, 0, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        const auto launch =
            KinematicEquations::CalculateLaunchData(c.origin, c.destination, c.height, gravity);
        const float vUp = launch.InitialVelocity().y;
        // For a height of 2 this is the square root of 2 * 9.81 * 2 = 39.24, about 6.264, the
        // number checked again at the end.
        EXPECT_NEAR(vUp, std::sqrt(-2.0f * gravity * c.height), 1e-4f);
        // The apex: where the vertical speed is 0.
        const Vector3 apex = PointAt(launch, c.origin, gravity, vUp / -gravity);
        EXPECT_NEAR(apex.y - c.origin.y, c.height, 1e-4f);
        const Vector3 landing = PointAt(launch, c.origin, gravity, launch.TimeToTarget());
        EXPECT_NEAR(glm::length(landing - c.destination), 0.0f, 1e-4f);
    }
    const auto standard = KinematicEquations::CalculateLaunchData({0, 0, 0}, {1, 0, 0}, 2, gravity);
    EXPECT_NEAR(standard.InitialVelocity().y, 6.264f, 1e-3f);
}

// A target at height 5 lies above an apex of 2, so the fall from the apex has no real duration.
// With gravity pointing up, the root for the vertical speed is taken of a negative number. Callers
// have to test for non-numbers before using a launch.
TEST(KinematicEquationsTest, ImpossibleFlightsAnswerNonNumbers) {
    const auto aboveApex =
        KinematicEquations::CalculateLaunchData({0, 0, 0}, {1, 5, 0}, 2.0f, -9.81f);
    EXPECT_TRUE(std::isnan(aboveApex.TimeToTarget()));
    const auto wrongGravity =
        KinematicEquations::CalculateLaunchData({0, 0, 0}, {1, 0, 0}, 2.0f, 9.81f);
    EXPECT_TRUE(std::isnan(wrongGravity.InitialVelocity().y));
}

TEST(KinematicEquationsTest, DrawPathDrawsConnectedSegmentsFromOriginToTarget) {
    const Vector3 origin(1, 0, 0);
    const Vector3 destination(5, 0, 2);
    const auto launch = KinematicEquations::CalculateLaunchData(origin, destination, 3.0f, -10.0f);
    std::vector<std::pair<Vector3, Vector3>> lines;
    KinematicEquations::DrawPath(launch, origin, -10.0f, 8,
                                 [&](const Vector3& a, const Vector3& b) {
                                     lines.push_back({a, b});
                                 });
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front().first, origin);
    // Joints are compared exactly, since each segment has to start at the very point where the
    // last one ended. The final point is computed from the flight time, hence the tolerance there.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].first, lines[i - 1].second);
    EXPECT_NEAR(glm::length(lines.back().second - destination), 0.0f, 1e-4f);
    // An empty callback has to be accepted without being called.
    KinematicEquations::DrawPath(launch, origin, -10.0f, 8, {});
}

TEST(KinematicEquationsTest, TextForm) {
    const KinematicEquations::LaunchData launch({1, 6.26f, -2}, 1.5f);
    EXPECT_EQ(launch.ToString(), "Initial velocity: (1.00, 6.26, -2.00) Time: 1.5");
}

}  // namespace
}  // namespace duorun
