/*
 * Turns level state changes into fades and an end-screen count-up. On creation the four screens
 * are copied into one array and the panels below the object are collected and registered. While
 * the controller is enabled, a state change enters the matching screen, leaves the previous one
 * and, on a win or a loss, starts the count-up; the very first change takes its own path. The
 * fades run as routines on this object, while the ring and the percentage share one tween.
 */
#include "ui/ui_state_controller.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/text/format.h"
#include "host/tween/runner.h"

namespace duorun {

void UIStateController::Reflect(Fields& f) {
    f("UIStateReadyToPlay", UIStateReadyToPlay);
    f("UIStatePlaying", UIStatePlaying);
    f("UIStateWin", UIStateWin);
    f("UIStateLose", UIStateLose);
    f("levelText", levelText);
    f("levelStatusText", levelStatusText);
    f("amountCompleteText", amountCompleteText);
    f("progressFill", progressFill);
    f("tweenDuration", tweenDuration);
    f("fadeInDuration", fadeInDuration);
}

void UIStateController::OnCreate() {
    BehaviourSingleton<UIStateController>::OnCreate();
    Init();
}

void UIStateController::Init() {
    // These are copies: a later change to the four fields does not show in uiStates until Init
    // runs again.
    uiStates = {UIStateReadyToPlay, UIStatePlaying, UIStateWin, UIStateLose};
    uiPanels.clear();
    for (UIPanelBehaviour* panel :
         GetGameObject().GetComponentsInChildren<UIPanelBehaviour>(true)) {
        uiPanels.emplace_back(panel);
        panel->Register();
    }
}

void UIStateController::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStateChanged.Add(this, &UIStateController::OnLevelStateChanged);
}

void UIStateController::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStateChanged.Remove(this, &UIStateController::OnLevelStateChanged);
}

void UIStateController::OnLevelStateChanged(LevelStateType levelState) {
    if (forceUpdateUI) {
        // The first change relies on no earlier state: it fades out the groups of every other
        // screen, whatever the scene started with. From the next change on, only the screen of
        // lastLevelState is left.
        forceUpdateUI = false;
        ChangeLevelStateWithForceUpdate(levelState);
    } else {
        // Entering comes first, so a group that the old and the new state share is faded in
        // and never out.
        int newStateIndex = 0;
        for (std::size_t i = 0; i < uiStates.size(); ++i) {
            if (uiStates[i].LevelStateType != levelState) continue;
            uiStates[i].OnEnterState();
            newStateIndex = static_cast<int>(i);
        }
        if (levelState != lastLevelState) {
            for (const UIState& state : uiStates)
                if (state.LevelStateType == lastLevelState) state.OnExitState(newStateIndex);
        }
        if (levelState == LevelStateType::Won || levelState == LevelStateType::Lost)
            UpdateLevelCompletionInfo(levelState);
    }
    lastLevelState = levelState;
}

void UIStateController::ChangeLevelStateWithForceUpdate(LevelStateType levelState) {
    // Stays -1 when no screen belongs to the level state; OnExitState then keeps no group up and
    // all the screens fade out.
    int newStateIndex = -1;
    for (std::size_t i = 0; i < uiStates.size(); ++i) {
        if (uiStates[i].LevelStateType == levelState) {
            newStateIndex = static_cast<int>(i);
            break;
        }
    }
    for (const UIState& state : uiStates) {
        if (state.LevelStateType == levelState)
            state.OnEnterState();
        else
            state.OnExitState(newStateIndex);
    }
    if (levelState == LevelStateType::Won || levelState == LevelStateType::Lost)
        UpdateLevelCompletionInfo(levelState);
}

Routine UIStateController::GroupActivationRoutine(CanvasGroup& cgroup, bool activate) {
    // The routine goes on over many frames and the group may be destroyed between them, so after
    // the first wait only this Ref is used, and it is checked again each time.
    const Ref<CanvasGroup> group(&cgroup);
    float t = 0.0f;
    // The fade starts from the present alpha, so a group caught at 0.4 goes on from 0.4 instead of
    // jumping to 0 or 1 first.
    const float startAlpha = cgroup.Alpha();
    const float finalAlpha = activate ? 1.0f : 0.0f;
    if (activate && !cgroup.GetGameObject().ActiveSelf()) {
        cgroup.SetInteractable(false);
        cgroup.SetBlocksRaycasts(false);
        cgroup.GetGameObject().SetActive(true);
    }
    // With a duration of 0.5 s and frames of 0.2 s the passes run at t = 0, 0.2 and 0.4, the last
    // at a fraction of 0.8, so the final alpha still has to be set after the loop.
    while (t <= fadeInDuration) {
        CanvasGroup* g = group.Get();
        if (!g) co_return;
        // A zero duration shows the final alpha at once rather than dividing by zero.
        const float fraction = fadeInDuration > 0.0f ? t / fadeInDuration : 1.0f;
        g->SetAlpha(math::Lerp(startAlpha, finalAlpha, fraction));
        t += GetWorld().GetTime().DeltaTime();
        co_await NextFrame();
    }
    CanvasGroup* g = group.Get();
    if (!g) co_return;
    g->SetAlpha(finalAlpha);
    g->SetBlocksRaycasts(activate);
    g->SetInteractable(activate);
}

// Puts the percentage at 0 and the ring at full before the tween is made, since the tween reads
// its starting value back from the ring.
void UIStateController::UpdateLevelCompletionInfo(LevelStateType levelState) {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    if (TextLabel* label = levelText.Get()) label->SetText(Format("Level {0}", levels->Level()));
    if (TextLabel* label = levelStatusText.Get())
        label->SetText(Format(levelState == LevelStateType::Won ? "COMPLETE!" : "FAILED!"));
    if (TextLabel* label = amountCompleteText.Get()) label->SetText(Format("{0}%", 0));
    if (CircularProgressImage* ring = progressFill.Get()) ring->SetFillFraction(1.0f);

    const float progress = levels->Progress();
    const Ref<CircularProgressImage> ring = progressFill;
    const Ref<TextLabel> percent = amountCompleteText;
    // The tween runs on the completed share x while the ring shows 1 - x. A progress of 0.25 takes
    // a quarter of tweenDuration and ends with the ring at 0.75 and the label at 25%.
    TweenRunner::Current()
        .Float(
            [ring] {
                // Without a ring the count-up starts from 0, so the label still works alone.
                const CircularProgressImage* r = ring.Get();
                return r ? 1.0f - r->FillFraction() : 0.0f;
            },
            [ring, percent](float x) {
                if (CircularProgressImage* r = ring.Get()) r->SetFillFraction(1.0f - x);
                // Rounded up: x = 0.252 reads 26%, and a share just above 0 already reads 1%.
                if (TextLabel* label = percent.Get())
                    label->SetText(Format("{0}%", static_cast<int>(std::ceil(x * 100.0f))));
            },
            progress, tweenDuration * progress)
        .BindTo(this);
}

void UIStateController::WinButtonResponse() {
    if (LevelManager* levels = LevelManager::Instance()) levels->CompleteLevel();
}

void UIStateController::LogPanelNotFound() const {
    GetWorld().GetLog().Error("panel not found");
}

DUORUN_REGISTER_COMPONENT(UIStateController,
                          .Method<&UIStateController::WinButtonResponse>("WinButtonResponse"))

}  // namespace duorun
