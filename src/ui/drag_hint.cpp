/*
 * Ties the hint's visibility to the level state, the level number and a stored flag. State
 * changes, level changes and a finished steer all lead to Refresh, which works out whether the
 * hint belongs on screen, and SetShowing acts only when that answer differs from showing_. Drag
 * input adds up in moved_ until it reaches steerInches, which stores the flag and so hides the
 * hint.
 */
#include "ui/drag_hint.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/preferences.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/tween/ease.h"
#include "host/tween/runner.h"
#include "input/input_manager.h"
#include "ui/overlay_group.h"

namespace duorun {

using LevelState = LevelManager::LevelStateType;

bool DragHint::Steered(World& world) {
    return world.Prefs().GetInt(STEERED_KEY, 0) != 0;
}

void DragHint::Reflect(Fields& f) {
    f("group", group);
    f("hand", hand);
    f("travel", travel);
    f("sweepDuration", sweepDuration);
    f("fadeDuration", fadeDuration);
    f("steerInches", steerInches);
}

void DragHint::OnEnable() {
    // Hidden without a fade, and showing_ set to match, so that Refresh below starts from a known
    // state and fades the hint in if it is due.
    if (CanvasGroup* g = group.Get()) ShowOverlay(*g, false, 0.0f, false);
    showing_ = false;
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStateChanged.Add(this, &DragHint::HandleStateChanged);
        levels->OnLevelChange().Add(this, &DragHint::HandleLevelChange);
    }
    if (InputManager* input = InputManager::Instance())
        input->OnInputMove().Add(this, &DragHint::HandleDrag);
    Refresh();
}

void DragHint::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStateChanged.Remove(this, &DragHint::HandleStateChanged);
        levels->OnLevelChange().Remove(this, &DragHint::HandleLevelChange);
    }
    if (InputManager* input = InputManager::Instance())
        input->OnInputMove().Remove(this, &DragHint::HandleDrag);
    SetShowing(false);
}

void DragHint::HandleStateChanged(LevelState state) {
    (void)state;
    Refresh();
}

void DragHint::HandleDrag(Vector2 delta) {
    // Only a drag in play steers; the finger on the start screen only starts the level.
    const LevelManager* levels = LevelManager::Instance();
    if (!levels || levels->LevelState() != LevelState::Playing || !showing_) return;
    // Both directions add up: 0.1 right and then 0.06 left make 0.16, past the default 0.15. A NaN
    // must stay out, because a NaN sum would fail the test below and count as steering.
    if (std::isfinite(delta.x)) moved_ += std::abs(delta.x);
    if (moved_ < steerInches) return;
    GetWorld().Prefs().SetInt(STEERED_KEY, 1);
    Refresh();
}

void DragHint::Refresh() {
    const LevelManager* levels = LevelManager::Instance();
    const bool firstLevel = levels && levels->Level() == 1;
    const bool screen = levels && (levels->LevelState() == LevelState::NotPlaying ||
                                   levels->LevelState() == LevelState::Playing);
    SetShowing(firstLevel && screen && !Steered(GetWorld()));
}

void DragHint::SetShowing(bool show) {
    if (show == showing_) return;
    showing_ = show;
    if (CanvasGroup* g = group.Get()) ShowOverlay(*g, show, fadeDuration, false);
    RectTransform* h = hand.Get();
    if (!h) return;
    // Read once, before the first sweep moves the hand; a later reading could catch it in
    // mid-sweep and shift its home.
    if (!homeKnown_) {
        handHome_ = h->AnchoredPosition();
        homeKnown_ = true;
    }
    if (sweep_.IsActive()) sweep_.Kill();
    if (!show) return;
    // With the home at x 0 and the default travel, the hand starts at -220, glides to 220 and
    // swings back, without end.
    h->SetAnchoredPosition(handHome_ - Vector2(travel, 0.0f));
    sweep_ = TweenRunner::Current()
                 .AnchorPos(*h, handHome_ + Vector2(travel, 0.0f), sweepDuration)
                 .SetEase(Ease::InOutSine)
                 .SetLoops(kEndlessLoops, LoopType::Yoyo);
}

DUORUN_REGISTER_COMPONENT(DragHint)

}  // namespace duorun
