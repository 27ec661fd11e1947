// PlayNarrator: tells, as a level goes, what happens in it: level events, pick-ups, obstacles
// passed or hit, finish blocks hit and the result. It watches the world after every frame and
// writes one line per happening to a sink; watching allocates nothing in steady play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/level_contents.h"

namespace duorun {

class World;
class GameObject;
class ObstacleBehaviour;
class FinishMultiplierComponent;

class PlayNarrator {
public:
    using Sink = std::function<void(const std::string& line)>;

    struct Tally {
        int pickUps = 0;
        int obstaclesPassed = 0;
        int blocksHit = 0;
        // factor of the last finish block hit / 0 for none
        int lastFactor = 0;
    };

    PlayNarrator(World& world, Sink sink);
    ~PlayNarrator();
    PlayNarrator(const PlayNarrator&) = delete;
    PlayNarrator& operator=(const PlayNarrator&) = delete;

    // Looks at the world once; call after every Step.
    void AfterStep();

    // What happened in the level being played (or the last one).
    const Tally& Current() const { return tally_; }
    int LevelsCompleted() const { return completed_; }
    int LevelsWon() const { return won_; }

private:
    // obstacles the told lists have room for at least (an endless run holds about 20 at once)
    static constexpr std::size_t kObstaclesRoom = 64;
    // longest line told, with its time stamp
    static constexpr std::size_t kLineLength = 160;
    // Tells one line: the time stamp, then `format` filled as printf does.
    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Starts watching the parts of a newly prepared level.
    void Watch();
    void HandleStateChanged(int state);
    void HandleComplete();
    void HandleScoreChange();

    World& world_;
    Sink sink_;
    // the line being told
    std::string line_;
    LevelContents contents_;
    // per obstacle and per block of contents_: already told
    std::vector<bool> obstacleTold_;
    // the obstacles whose fate was told, kept when the same level gathers new parts (the
    // pieces of an endless run), so that none is told twice
    std::vector<Ref<ObstacleBehaviour>> toldObstacles_;
    // the next toldObstacles_, built while that one is read
    std::vector<Ref<ObstacleBehaviour>> stillTold_;
    std::vector<bool> blockTold_;
    Tally tally_;
    int lastScore_ = 0;
    int completed_ = 0;
    int won_ = 0;
};

}  // namespace duorun
