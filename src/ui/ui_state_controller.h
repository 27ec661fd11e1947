// UIStateController: the scene singleton that shows the game's screens. It follows the level
// state machine and maps each level state to a UIState (ready to play, playing, win, lose):
// entering a state fades its canvas groups in, leaving one fades out those of its groups that
// the new state does not show too. On a win or a loss it fills the end screen: the level
// number, "COMPLETE!" or "FAILED!", and a ring that empties while a percentage counts up to
// the level's progress.
//
// It also keeps the UI panels found under it, for TryGetPanel.
#pragma once

#include <array>
#include <vector>

#include "host/core/ref.h"
#include "host/core/routine.h"
#include "host/ui/canvas_group.h"
#include "host/ui/image.h"
#include "host/ui/text_label.h"
#include "level_flow/behaviour_singleton.h"
#include "level_flow/level_manager.h"
#include "ui/ui_panel_behaviour.h"
#include "ui/ui_state.h"

namespace duorun {

class UIStateController : public BehaviourSingleton<UIStateController> {
public:
    using LevelStateType = LevelManager::LevelStateType;

    // The four screens, set in the editor.
    UIState UIStateReadyToPlay;
    UIState UIStatePlaying;
    UIState UIStateWin;
    UIState UIStateLose;
    // End-screen labels: level number, status word, percentage / empty: not written.
    Ref<TextLabel> levelText;
    Ref<TextLabel> levelStatusText;
    Ref<TextLabel> amountCompleteText;
    // End-screen progress ring / empty: not drawn.
    Ref<CircularProgressImage> progressFill;
    // Seconds of a full 0 to 100 % count-up; the count-up lasts tweenDuration x progress.
    float tweenDuration = 0.0f;
    // Seconds of every fade, in and out.
    float fadeInDuration = 0.5f;

    // Copies of the four screens, made on creation: ready to play (0), playing (1), win (2),
    // lose (3).
    const std::array<UIState, 4>& UIStates() const { return uiStates; }
    // The level state last applied.
    LevelStateType LastLevelState() const { return lastLevelState; }
    // True until the first state change has been applied.
    bool ForceUpdateUI() const { return forceUpdateUI; }
    // The panels found under the controller on creation, in hierarchy order.
    const std::vector<Ref<UIPanelBehaviour>>& UIPanels() const { return uiPanels; }

    // A timed routine that fades `cgroup` in (`activate`) or out over fadeInDuration of game
    // time; the caller starts it on the controller. A fade-in activates a group whose own
    // object is inactive, with pointer interaction off until the fade ends; a fade-out leaves
    // the object active, at alpha 0, neither interactable nor blocking the pointer.
    Routine GroupActivationRoutine(CanvasGroup& cgroup, bool activate);

    // The end screens' continue button: completes the level.
    void WinButtonResponse();

    // The first panel of type T among the collected panels; otherwise `panel` is null, the
    // error "panel not found" is logged and the answer is false.
    template <class T>
    bool TryGetPanel(T*& panel) const {
        for (const Ref<UIPanelBehaviour>& p : uiPanels) {
            if (T* found = dynamic_cast<T*>(p.Get())) {
                panel = found;
                return true;
            }
        }
        panel = nullptr;
        LogPanelNotFound();
        return false;
    }

    // Fields: the four screens, the end-screen labels and ring, tweenDuration, fadeInDuration.
    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Init();
    void OnLevelStateChanged(LevelStateType levelState);
    void ChangeLevelStateWithForceUpdate(LevelStateType levelState);
    void UpdateLevelCompletionInfo(LevelStateType levelState);
    void LogPanelNotFound() const;

    std::array<UIState, 4> uiStates;
    LevelStateType lastLevelState = LevelStateType::NotPlaying;
    // the next state change is applied as a forced update
    bool forceUpdateUI = true;
    std::vector<Ref<UIPanelBehaviour>> uiPanels;
};

}  // namespace duorun
