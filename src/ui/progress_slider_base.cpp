/*
 * Ties Initialize to the level manager's init event while the component is enabled; Initialize is
 * virtual, so a derived class's override is what runs.
 */
#include "ui/progress_slider_base.h"

#include "level_flow/level_manager.h"

namespace duorun {

void ProgressSliderBase::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelInit.Add(this, &ProgressSliderBase::Initialize);
}

void ProgressSliderBase::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelInit.Remove(this, &ProgressSliderBase::Initialize);
}

}  // namespace duorun
