// PauseScreen: the screen over a paused level: "PAUSED", a tap anywhere resumes, and a quit
// button where the platform lets a program quit (the desktop window, not the page). It shows
// while the level manager's state is Paused and hides in every other state.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/ui/canvas_group.h"
#include "level_flow/level_manager.h"

namespace duorun {

class World;

class PauseScreen : public Behaviour {
public:
    // The screen's group, shown while paused. Set in content.
    Ref<CanvasGroup> group;
    // the quit button's object, shown only where quitting is offered / absent: none
    Ref<GameObject> quitButton;
    // seconds of real time that the screen fades in and out over
    float fadeDuration = 0.2f;

    // Whether the platform offers quitting (true by default; the page says no). Kept per world.
    static bool QuitOffered(World& world);
    static void SetQuitOffered(World& world, bool offered);

    // Bound in content: the screen's tap and the quit button.
    void Resume();
    void Quit();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleStateChanged(LevelManager::LevelStateType state);
};

}  // namespace duorun
