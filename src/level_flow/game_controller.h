// GameController: turns the end of a run into the end of the level. After a short delay it
// wins or loses the level, pulses the phone and shakes the camera.
#pragma once

#include <memory>

#include "level_flow/behaviour_singleton.h"

namespace duorun {

class GameSettings;

class GameController : public BehaviourSingleton<GameController> {
public:
    // The run was won; `endPath` when the body reached the end object of the finish stage,
    // which opens the chest at once.
    void Win(bool endPath);
    // The run was lost.
    void Lose();

protected:
    // Replaces the singleton's creation hook: the controller is registered by the first
    // Instance() lookup, not at creation.
    void OnCreate() override;

private:
    Routine WinRoutine();
    Routine LoseRoutine();

    std::shared_ptr<GameSettings> _gameSettings;
};

}  // namespace duorun
