/*
 * Checks the rotation helpers by their effect: known directions and angles go through them and the
 * results are compared within small tolerances. Angles are in degrees, +Z is forward and +Y is up.
 * Quaternions are not compared component by component, since one and its negation are the same
 * turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/math.h"

namespace duorun {
namespace {

TEST(Rotations, TheAngleBetweenTwoIsInDegreesWhicheverWayRound) {
    struct Case {
        Vector3 a;
        Vector3 b;
        float degrees;
    };
    // The angle is the shorter way round, so it stays within 0 to 180: 0 against 270 gives 90. The
    // 10 and 370 pair is one turn written as two quaternions of opposite sign, and must still give
    // 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.0f},    {{0, 0, 0}, {0, 90, 0}, 90.0f},
        {{0, 90, 0}, {0, 0, 0}, 90.0f},  {{0, 0, 0}, {0, 180, 0}, 180.0f},
        {{0, 0, 0}, {0, 270, 0}, 90.0f}, {{30, 0, 0}, {-15, 0, 0}, 45.0f},
        {{0, 0, 10}, {0, 0, 370}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(math::Angle(math::Euler(c.a), math::Euler(c.b)), c.degrees, 0.05f)
            << c.a.x << " " << c.a.y << " " << c.a.z << " to " << c.b.x << " " << c.b.y << " "
            << c.b.z;
}

TEST(Rotations, LookingAlongADirectionTurnsForwardOntoIt) {
    for (const Vector3& forward : {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(1, 1, 0),
                                   Vector3(0, 1, 0), Vector3(0, -3, 0)}) {
        const Vector3 turned = math::LookRotation(forward) * Vector3(0, 0, 1);
        // A turn keeps the length of the unit +Z it moves, so inputs such as (0, -3, 0) are
        // brought to length one before comparing.
        const Vector3 wanted = glm::normalize(forward);
        EXPECT_NEAR(glm::distance(turned, wanted), 0.0f, 1e-5f)
            << forward.x << " " << forward.y << " " << forward.z;
    }
    // no direction at all: no turn
    const Quaternion none = math::LookRotation(Vector3(0, 0, 0));
    EXPECT_NEAR(math::Angle(none, math::Identity()), 0.0f, 1e-3f);
}

TEST(Rotations, ALookAlongTheUpStillGivesAnAxisAlignedUp) {
    // With an up along the forward (or none), the turn still points the forward where asked
    // and takes a world axis square to it as its up, rather than rolling it by an odd angle.
    const Vector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vector3& forward : axes) {
        for (const Vector3& up : {forward, Vector3(0, 0, 0)}) {
            SCOPED_TRACE(std::to_string(forward.x) + " " + std::to_string(forward.y) + " up " +
                         std::to_string(up.x) + " " + std::to_string(up.y));
            const Quaternion turn = math::LookRotation(forward, up);
            EXPECT_NEAR(glm::distance(turn * Vector3(0, 0, 1), forward), 0.0f, 1e-5f);
            const Vector3 turnedUp = turn * Vector3(0, 1, 0);
            EXPECT_NEAR(glm::dot(turnedUp, forward), 0.0f, 1e-5f);
            // A unit vector lies along a world axis only if its largest component is 1; one rolled
            // by 45 degrees would show about 0.707.
            const float largest =
                std::max({std::abs(turnedUp.x), std::abs(turnedUp.y), std::abs(turnedUp.z)});
            EXPECT_NEAR(largest, 1.0f, 1e-5f) << "the up is not a world axis";
        }
    }
}

TEST(Rotations, EulerAnglesReadBackWithinAWholeTurn) {
    struct Case {
        Vector3 set;
        Vector3 read;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, 90, 0}, {0, 90, 0}},   {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}}, {{0, 0, -45}, {0, 0, 315}},
        {{0, 450, 0}, {0, 90, 0}},    {{0, 180, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 read = math::EulerAngles(math::Euler(c.set));
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(read[k], 0.0f) << c.set[k];
            EXPECT_LT(read[k], 360.0f) << c.set[k];
            // 0 and 360 are the same angle
            const float apart = std::fmod(std::abs(read[k] - c.read[k]), 360.0f);
            // Takes the shorter way round the circle: 359.995 read for 0 is 359.995 apart, which
            // counts as 0.005.
            EXPECT_NEAR(std::min(apart, 360.0f - apart), 0.0f, 0.01f)
                << "axis " << k << " of " << c.set.x << " " << c.set.y << " " << c.set.z;
        }
    }
}

}  // namespace
}  // namespace duorun
