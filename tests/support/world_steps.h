// Stepping a world from a test: a number of frames, a span of game time, or until something holds,
// always by the same frame time, so a test repeats exactly.
//
//   duorun::testing::StepFrames(world, 3);
//   ASSERT_TRUE(duorun::testing::StepUntil(world, [&] { return manager.Level() == 2; }, 30.0f));
#pragma once

#include <functional>

namespace duorun {
class World;
}

namespace duorun::testing {

// 60 frames a second, the rate the game asks the host for.
inline constexpr float kFrame = 1.0f / 60.0f;

// Steps `frames` frames of `frame` seconds each.
void StepFrames(World& world, int frames, float frame = kFrame);
// Steps whole frames until at least `seconds` of frame time have passed; returns the frames.
int StepSeconds(World& world, float seconds, float frame = kFrame);
// Steps frames until `done()` holds (checked before every frame and after the last) or
// `maxSeconds` of frame time have passed; true when it held.
bool StepUntil(World& world, const std::function<bool()>& done, float maxSeconds,
               float frame = kFrame);

}  // namespace duorun::testing
