// A stand-in player for the bare level cycle: starts each prepared level, ends it after a
// few seconds with a seeded coin toss, and presses the end screen's button.
#pragma once

#include "host/behaviour.h"

namespace duorun {

class LevelCycleDriver : public Behaviour {
public:
    // Seconds a level runs before it ends.
    float playSeconds = 2.0f;
    // Chance that a level is won, 0..1.
    float winChance = 0.75f;
    // Seconds the end screen shows before the button is pressed.
    float endScreenSeconds = 0.5f;

    std::string_view TypeName() const override { return "LevelCycleDriver"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleInit();
    Routine PlayOneLevel();

    RoutineHandle playing_;
};

}  // namespace duorun
