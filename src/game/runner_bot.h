// RunnerBot: plays the shipped game the way a player's finger would. Before every frame it
// reads what lies ahead and moves one finger on the screen; the drags reach the game through
// the same input path as a real touch. It also presses start on a prepared level and, after a
// moment on the end screen, the continue button.
//
// A good bot turns the body so that the half of the right colour meets each obstacle, and in
// the finish stage steers into every multiplier block. A poor bot never steers.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/level_contents.h"
#include "host/core/math.h"

namespace duorun {

class World;
class ObstacleBehaviour;
class FinishMultiplierComponent;
class GameObject;
class PlayerBehaviour;
class FinishPlayerBehaviour;
class GameSettings;

class RunnerBot {
public:
    enum class Skill { Good, Poor };

    struct Options {
        Skill skill = Skill::Good;
        // seconds between a level being prepared and the touch that starts it
        float startDelay = 0.2f;
        // seconds the end screen shows before the continue button is pressed / negative to
        // leave the end screen up
        float endScreenSeconds = 1.0f;
        // the fastest the finger moves, in pixels per second (of the last frame's time), so
        // that the bot turns as fast at every frame rate
        float maxDragPixelsPerSecond = 2400.0f;
        // steer the finish body to this sideways position instead of into the blocks
        std::optional<float> finishSteerX;
    };

    RunnerBot(World& world, Options options);

    // Moves the finger for the coming frame; call before every World::Step.
    void BeforeStep();

    const Options& GetOptions() const { return options_; }
    Options& MutableOptions() { return options_; }

private:
    // Pixels to drag this frame, 0 when no steering is wanted.
    float SteerTrack();
    float SteerFinish();
    void Drag(float pixels);
    void LiftFinger();

    World& world_;
    Options options_;
    // the level being played and its parts
    LevelContents contents_;
    std::shared_ptr<GameSettings> settings_;
    // unscaled time at which the current level was seen prepared, or ended / negative
    double preparedAt_ = -1.0;
    double endedAt_ = -1.0;
    bool fingerDown_ = false;
    Vector2 finger_{0, 0};
};

}  // namespace duorun
