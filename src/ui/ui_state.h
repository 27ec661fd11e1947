// UIState: one screen of the game, the canvas groups that are visible while the level is in
// one state. A group may belong to several states; it then stays up across a change between
// them.
#pragma once

#include <vector>

#include "host/core/ref.h"
#include "host/ui/canvas_group.h"
#include "level_flow/level_manager.h"

namespace duorun {

class Fields;

struct UIState {
    // The level state that this screen belongs to. Set in the editor.
    LevelManager::LevelStateType LevelStateType = LevelManager::LevelStateType::Playing;
    // The groups visible in this state, in the order they fade; absent entries are skipped.
    std::vector<Ref<CanvasGroup>> activeCanvasGroups;

    // Fades every group of the state in, on the UI state controller.
    void OnEnterState() const;
    // Fades the groups of the state out, except those that the controller's state at
    // `newStateIndex` also shows; a negative index fades out every group.
    void OnExitState(int newStateIndex) const;
    // Whether `group` is one of this state's groups.
    bool Shows(const CanvasGroup* group) const;

    // Fields: LevelStateType, activeCanvasGroups.
    void Reflect(Fields& f);
};

}  // namespace duorun
