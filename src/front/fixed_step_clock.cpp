/*
 * Banks real time and pays it out in whole steps; a backlog beyond the step limit is discarded
 * entirely.
 */
#include "front/fixed_step_clock.h"

namespace duorun::front {

int FixedStepClock::Advance(double elapsed) {
    if (elapsed > 0.0) pending_ += elapsed;
    int steps = 0;
    while (pending_ >= step_ && steps < maxSteps_) {
        pending_ -= step_;
        ++steps;
    }
    if (steps == maxSteps_ && pending_ >= step_) pending_ = 0.0;
    return steps;
}

}  // namespace duorun::front
