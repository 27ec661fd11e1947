// What keeps a level from ever ending: the program checks it before a bot plays, so that a run
// that could never finish is an error naming its cause instead of a wait for the frame cap.
#pragma once

#include <string>

namespace duorun {

class World;

// Why the level prepared in `world` can never be finished within `secondsPerLevel` of play /
// empty when nothing stands in its way: no level was made (the game scene has no level
// spawner), the runner's speed is 0 or less, or the win or lose delay outlasts a level.
std::string WhyLevelCannotFinish(World& world, double secondsPerLevel);

// Why the endless run prepared in `world` cannot go on for `secondsPerLevel` of play and more /
// empty when nothing stands in its way: no runner, a speed of 0 or less, a lose delay that
// outlasts a level, a track that ends (no EndlessTrack on it), a look-ahead of the endless
// generation beyond its largest, or a piece list with nothing to choose.
std::string WhyEndlessRunCannotGoOn(World& world, double secondsPerLevel);

// Why a run in progress cannot go on / empty while it can. Scenes: the level scene being
// loaded failed to load (the scene manager has written the cause to the log already). Endless:
// its runner left its track while the level is still in play (as at the end of a track that
// does not grow).
std::string WhyLevelSceneFailed();
std::string WhyEndlessRunStopped(World& world);

// What the level was doing when a run stopped without finishing it: "level 3 still Playing".
std::string DescribeUnfinishedLevel();

}  // namespace duorun
