#include "support/world_steps.h"

#include "host/core/world.h"

namespace duorun::testing {

void StepFrames(World& world, int frames, float frame) {
    for (int i = 0; i < frames; ++i) world.Step(frame);
}

int StepSeconds(World& world, float seconds, float frame) {
    int frames = 0;
    // Summed in double, as the world sums its time, so 60 frames of 1/60 make one second.
    for (double passed = 0.0; passed + 1e-5 < seconds; passed += frame, ++frames) world.Step(frame);
    return frames;
}

bool StepUntil(World& world, const std::function<bool()>& done, float maxSeconds, float frame) {
    for (double passed = 0.0; passed + 1e-5 < maxSeconds; passed += frame) {
        if (done()) return true;
        world.Step(frame);
    }
    return done();
}

}  // namespace duorun::testing
