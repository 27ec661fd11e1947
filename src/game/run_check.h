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

// What the level was doing when a run stopped without finishing it: "level 3 still Playing".
std::string DescribeUnfinishedLevel();

}  // namespace duorun
