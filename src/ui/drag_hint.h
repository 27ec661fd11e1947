// DragHint: the first-time hint, an animated hand that drags from side to side. It shows on
// the first level, on the start screen and in play, until the player first drags; from then
// on it never shows again (the preferences keep that the player has steered).
#pragma once

#include <string>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/tween/tween.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"
#include "level_flow/level_manager.h"

namespace duorun {

class World;

class DragHint : public Behaviour {
public:
    // 1 once the player has dragged: the hint is done for good.
    static inline const std::string STEERED_KEY = "HasSteered";

    // The hint's group. Set in content.
    Ref<CanvasGroup> group;
    // the hand, moved from side to side / absent: nothing moves
    Ref<RectTransform> hand;
    // how far the hand moves to each side of where it stands, in pixels
    float travel = 220.0f;
    // seconds of one sweep from one side to the other
    float sweepDuration = 0.8f;
    float fadeDuration = 0.3f;
    // how far, in inches sideways, the player's finger must have moved in play to count as
    // steering (a tap's jitter does not)
    float steerInches = 0.15f;

    // Whether the player has ever steered (stored).
    static bool Steered(World& world);
    bool Showing() const { return showing_; }

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleStateChanged(LevelManager::LevelStateType state);
    void HandleLevelChange() { Refresh(); }
    void HandleDrag(Vector2 delta);
    void Refresh();
    void SetShowing(bool show);

    bool showing_ = false;
    // inches the finger has moved sideways in play, until it counts as steering
    float moved_ = 0.0f;
    // where the hand stands when the sweep is not running / unset until first shown
    Vector2 handHome_;
    bool homeKnown_ = false;
    // the hand's sweep / inactive while hidden
    Tween sweep_;
};

}  // namespace duorun
