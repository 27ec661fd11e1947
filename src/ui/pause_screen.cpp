/*
 * Follows the level manager's state while enabled, fading the screen in for Paused and out for the
 * rest. Resume only asks the pause controller and hides nothing itself; the screen goes when a
 * state change arrives. Both actions are registered by name so that content can bind them.
 */
#include "ui/pause_screen.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_flow/pause_controller.h"
#include "ui/overlay_group.h"

namespace duorun {
namespace {

struct PauseScreenShared {
    bool quitOffered = true;
};

}  // namespace

bool PauseScreen::QuitOffered(World& world) {
    return world.Get<PauseScreenShared>().quitOffered;
}

void PauseScreen::SetQuitOffered(World& world, bool offered) {
    world.Get<PauseScreenShared>().quitOffered = offered;
}

void PauseScreen::Reflect(Fields& f) {
    f("group", group);
    f("quitButton", quitButton);
    f("fadeDuration", fadeDuration);
}

void PauseScreen::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStateChanged.Add(this, &PauseScreen::HandleStateChanged);
        // The level may already be paused at this point, and no event would tell of it, so the
        // current state is applied directly.
        HandleStateChanged(levels->LevelState());
    }
}

void PauseScreen::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStateChanged.Remove(this, &PauseScreen::HandleStateChanged);
}

void PauseScreen::HandleStateChanged(LevelManager::LevelStateType state) {
    const bool paused = state == LevelManager::LevelStateType::Paused;
    // Read again at each state change, so a new SetQuitOffered value shows at the next change or
    // enable.
    if (GameObject* quit = quitButton.Get()) quit->SetActive(QuitOffered(GetWorld()));
    if (CanvasGroup* g = group.Get()) ShowOverlay(*g, paused, fadeDuration);
}

void PauseScreen::Resume() {
    if (PauseController* pause = PauseController::Instance()) pause->Resume();
}

void PauseScreen::Quit() {
    GetWorld().RequestQuit();
}

DUORUN_REGISTER_COMPONENT(
    PauseScreen, .Method<&PauseScreen::Resume>("Resume").Method<&PauseScreen::Quit>("Quit"))

}  // namespace duorun
