// RunnerBot: plays the shipped game the way a player's finger would. Before every frame it
// reads what lies ahead and moves one finger on the screen; the drags reach the game through
// the same input path as a real touch. That finger also starts a prepared level, going down on
// the input panel that the start panel listens to; after a moment on the end screen a second
// finger taps the continue button. Nothing is called on the level manager directly.
//
// A good bot turns the body so that the half of the right colour meets each obstacle (reading
// a moving obstacle's motion to know where it will be met), and in the finish stage steers
// into every multiplier block: it shows the level can be won. A late bot plays the same way as
// a middling player would, seeing each obstacle a moment late and turning at a capped rate, so
// it meets the difficulty of the whole track. A poor bot never steers: it meets only the first
// obstacle and shows a loss.
//
// How it steers (SteerTrack, SteerFinish) is apart from how it starts and continues levels
// (BeforeStep's handling of the ready and end screens).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/level_contents.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "level_flow/level_manager.h"
#include "runner/color_part_type.h"

namespace duorun {

class World;
class Collider;
class Physics;
struct Aabb;
class ObstacleBehaviour;
class Transform;
class FinishMultiplierComponent;
class GameObject;
class PlayerBehaviour;
class FinishPlayerBehaviour;
class GameSettings;
class Button;

class RunnerBot {
public:
    enum class Skill { Good, Late, Poor };

    struct Options {
        // The options a bot of that skill plays with.
        static Options For(Skill skill);

        Skill skill = Skill::Good;
        // seconds between a level being prepared and the touch that starts it
        float startDelay = 0.2f;
        // seconds the end screen shows before the continue button is pressed / negative to
        // leave the end screen up
        float endScreenSeconds = 1.0f;
        // the fastest the finger moves, in pixels per second (of the last frame's time), so
        // that the bot turns as fast at every frame rate
        float maxDragPixelsPerSecond = 2400.0f;
        // seconds for which a new obstacle ahead goes unnoticed
        float reactionSeconds = 0.0f;
        // steer the finish body to this sideways position instead of into the blocks
        std::optional<float> finishSteerX;
        // from this many obstacles in the level on, the obstacles ahead are found through the
        // physics broad phase instead of a walk of them all (a short list costs less to walk
        // than the query); the choice never changes what the bot does
        std::size_t broadPhaseFrom = 48;
    };

    RunnerBot(World& world, Options options);

    // Moves the finger for the coming frame; call before every World::Step.
    void BeforeStep();

    const Options& GetOptions() const { return options_; }
    Options& MutableOptions() { return options_; }

private:
    // Pixels to drag this frame, 0 when no steering is wanted.
    float SteerTrack();
    // Learns the obstacles of newly gathered contents: where each sits in the list, and how
    // far an obstacle's position lies from its collider's bounds at most.
    void LearnObstacles();
    // Calls consider(obstacle, index in the list) for every listed obstacle whose collider
    // lies near the body's look-ahead, as the physics broad phase finds them (in no
    // particular order, some perhaps twice); false, having called nothing, when the body's
    // placement does not allow the query, so that the caller walks the whole list instead.
    // The look-ahead is asked in two stretches, the near one first (to a little beyond the
    // last frame's nearest obstacle); the far one is left out when nearestWithin(end of the
    // near one) says that the nearest obstacle considered lies within the near one.
    template <class F, class G>
    bool VisitObstaclesAhead(const Transform& body, F&& consider, G&& nearestWithin);
    // The listed obstacles on the colliders in the grid's cells under `near` (bodies' apart),
    // kept in nearObstacles_ from a gathering over more cells for as long as the grid holds
    // the same and `near` stays within them; false when the grid cannot tell.
    bool NearObstacles(Physics& physics, const Aabb& near);
    float SteerFinish();
    // The parts holder's local yaw in degrees, as its Euler angles give it.
    float PartsYaw(const Transform& parts);
    // The parts holder's yaw that meets `next` with its own colour / none when there is none.
    std::optional<float> WantedYaw(const PlayerBehaviour& player, const ObstacleBehaviour& next,
                                   const Vector3& nextLocal) const;
    // The yaw that puts the half of `colour` in front of the other.
    std::optional<float> LeadWith(const PlayerBehaviour& player, ColorPartType colour) const;
    void Drag(float pixels);
    void LiftFinger();
    // Where the steering finger rests: the middle of the screen's width, a third up.
    Vector2 RestPosition() const;
    // Puts the steering finger down on the input panel, which starts a prepared level.
    void PressStart();
    // Presses the end screen's continue button for `state`, if one can be reached.
    void TapContinue(LevelManager::LevelStateType state);
    void ReleaseTap();

    // the finger that taps buttons, beside the steering finger 0
    static constexpr int kTapFinger = 1;

    World& world_;
    Options options_;
    // the level being played and its parts
    LevelContents contents_;
    std::shared_ptr<GameSettings> settings_;
    // unscaled time at which the current level was seen prepared, or ended / negative
    double preparedAt_ = -1.0;
    double endedAt_ = -1.0;
    // the obstacle the bot last saw as the next one, since when, and the yaw it steers to
    // / empty, and no turn, before any
    Ref<ObstacleBehaviour> noticed_;
    double noticedAt_ = 0.0;
    std::optional<float> wantedYaw_;
    // the parts holder's local rotation when its yaw was last worked out, and that yaw
    std::optional<Quaternion> yawOf_;
    float yaw_ = 0.0f;
    // the listed obstacles by the address of their objects, with their places in the list
    std::vector<std::pair<const GameObject*, std::size_t>> obstacleIndex_;
    // by an object's slot in the world's table: where its entries start in obstacleIndex_ / -1
    // for objects that are no obstacle, so that most colliders a query finds cost one look
    std::vector<std::int32_t> obstacleIndexAt_;
    // what the broad-phase query is widened by, in world units / negative when the obstacles'
    // colliders do not allow the query
    float obstacleMargin_ = -1.0f;
    std::vector<Collider*> nearby_;
    // the obstacles kept for the near stretch (objects and places in the list), the cells
    // they were gathered from and the grid's version then
    std::vector<std::pair<const GameObject*, std::size_t>> nearObstacles_;
    bool nearKept_ = false;
    const Physics* nearPhysics_ = nullptr;
    std::uint64_t nearGrid_ = 0;
    glm::ivec2 nearLo_{0, 0};
    glm::ivec2 nearHi_{0, 0};
    // how far ahead the nearest obstacle was in the last frame, in the body's space
    float lastNearest_ = 30.0f;
    bool fingerDown_ = false;
    Vector2 finger_{0, 0};
    // a button tap is down and is released before the next frame
    bool tapping_ = false;
    Vector2 tapAt_{0, 0};
    std::vector<Button*> buttons_;
};

}  // namespace duorun
