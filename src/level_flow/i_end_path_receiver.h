// IEndPathReceiver: the level content that hears when a run is won at the end of its path
// (GameController::Win(true)). The game controller tells the first active one in the loaded
// scenes; the runner's LevelBehaviour opens its chest. A game without one ends its runs the same
// way, only nothing more happens at the end of the path.
#pragma once

namespace duorun {

class IEndPathReceiver {
public:
    virtual ~IEndPathReceiver() = default;
    virtual void OnEndPathReached() = 0;
};

}  // namespace duorun
