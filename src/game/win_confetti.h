// WinConfetti: the shipped scene's confetti on a win: when the level manager raises its win, the
// effects manager plays the confetti of `confettiType`. It sits on the managers' object, after
// the level manager, whose events it follows while enabled.
#pragma once

#include "effects/effects_manager.h"
#include "host/core/behaviour.h"

namespace duorun {

class WinConfetti final : public Behaviour {
public:
    WinConfetti() = default;

    // Which of the effects manager's confettis a win plays. Set in the editor.
    EffectsManager::ConfettiType confettiType = EffectsManager::ConfettiType::Confetti_1;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelWin();
};

}  // namespace duorun
