// HopperBot: plays hopper through the same input as a finger. Before each frame it writes the
// world's touches: a tap on the input panel to start a level, a tap when the next hurdle is a
// jump's reach ahead, and a tap on the end screen's continue button once a finger would hit it.
// It never calls the level manager.
#pragma once

#include <vector>

#include "host/core/math.h"
#include "host/core/ref.h"

namespace duorun {
class World;
}

namespace hopper {

class Hopper;
class Hurdle;

class HopperBot {
public:
    enum class Skill {
        // jumps every hurdle at the top of its arc: shows a level can be won
        Good,
        // never jumps: loses at the first hurdle
        Poor,
    };

    HopperBot(duorun::World& world, Skill skill);

    // Writes this frame's touches; call before every Step.
    void BeforeStep();

    int Jumps() const { return jumps_; }

private:
    void Tap(duorun::Vector2 at);
    void TapContinue();
    void SteerHopper();

    duorun::World& world_;
    Skill skill_;
    bool fingerDown_ = false;
    duorun::Vector2 fingerAt_{0, 0};
    // seconds the level has waited on the ready screen
    float readyFor_ = 0.0f;
    // the hopper whose hurdles are listed, and its hurdles ahead, nearest last
    duorun::Ref<Hopper> hopper_;
    std::vector<duorun::Ref<Hurdle>> ahead_;
    int jumps_ = 0;
};

}  // namespace hopper
