// PauseController: pauses and resumes a running level for the platform (a key, the window
// losing focus, the page's tab hidden) and the pause screen. It goes through the level
// manager's PauseLevel and ResumeLevel, and while the level is paused it holds game time
// still (time scale 0), so the runner, routines, tweens and the haptic interval all wait;
// resuming gives back the time scale that ran before.
#pragma once

#include "level_flow/behaviour_singleton.h"

namespace duorun {

class PauseController : public BehaviourSingleton<PauseController> {
public:
    // Pauses the level if one is running (state Playing); true if it did. In any other state
    // nothing happens: a level that waits for its start or its end screen waits anyway.
    bool Pause();
    // Resumes the level if it is paused; true if it did.
    bool Resume();
    bool Paused() const;
    // The platform's back key (Escape): pauses a running level; true if it did. Anywhere else
    // (the pause screen, the start and the end screens) it pauses nothing and the platform
    // quits, as the back key always did.
    bool Back() { return Pause(); }
    // The pause key: pauses a running level, resumes a paused one.
    void TogglePause() {
        if (!Pause()) Resume();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandlePause();
    void HandleResume();

    // the time scale before the pause / negative while no pause holds time
    float scaleBeforePause_ = -1.0f;
};

}  // namespace duorun
