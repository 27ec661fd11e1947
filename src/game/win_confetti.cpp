/*
 * Ties the level manager's win event to the effects manager's confetti for as long as the
 * component is enabled.
 */
#include "game/win_confetti.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "level_flow/level_manager.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(WinConfetti)

void WinConfetti::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f("confettiType", confettiType);
}

void WinConfetti::OnEnable() {
    // The level manager must exist by now: subscribing is tried once per enable, with no later
    // retry.
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelWin.Add(this, &WinConfetti::OnLevelWin);
}

void WinConfetti::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelWin.Remove(this, &WinConfetti::OnLevelWin);
}

void WinConfetti::OnLevelWin() {
    // With no effects manager, the win passes without confetti.
    if (EffectsManager* effects = EffectsManager::Instance()) effects->PlayConfetti(confettiType);
}

}  // namespace duorun
