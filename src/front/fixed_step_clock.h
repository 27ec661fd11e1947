// FixedStepClock: how many simulation frames of a fixed length a rendered frame runs. The world
// always steps by the same time, so a run with the same input repeats exactly however fast the
// machine draws; real time is only used to decide how many steps are due.
#pragma once

namespace duorun::front {

class FixedStepClock {
public:
    // `step` seconds per simulation frame; at most `maxSteps` per rendered frame, so a stall
    // (a dragged window, a slow disk) slows the game down rather than making it jump.
    explicit FixedStepClock(float step, int maxSteps = 4) : step_(step), maxSteps_(maxSteps) {}

    float Step() const { return step_; }
    // Adds `elapsed` real seconds and returns the steps now due (0..maxSteps); time beyond
    // maxSteps is dropped.
    int Advance(double elapsed);

private:
    float step_;
    int maxSteps_;
    // real time not yet stepped, in seconds
    double pending_ = 0.0;
};

}  // namespace duorun::front
