/*
 * Runs the loading screen as one routine that OnStart launches. Preload starts an additive load,
 * polls it once per frame, activates the loaded scene, initialises its level manager and finally
 * unloads the preloader scene. Both waits step the same dots through UpdateLoadingAnimation, which
 * keeps its text in sb and its timer in a local of the routine.
 */
#include "ui/preloader_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/text/format.h"
#include "level_flow/level_manager.h"

namespace duorun {

void PreloaderManager::Reflect(Fields& f) {
    f("minPreloadingTime", minPreloadingTime);
    f("dotsText", dotsText);
    f("dotsUpdateInterval", dotsUpdateInterval);
}

void PreloaderManager::OnStart() {
    StartRoutine(Preload());
}

Routine PreloaderManager::Preload() {
    World& world = GetWorld();
    sb.clear();
    if (TextLabel* label = dotsText.Get()) label->SetText(Format(""));
    float dotTime = 0.0f;

    // Set before the load is requested, so that the flag already holds when the game scene's level
    // manager appears; the call to Initialize below takes the place of its own start-up.
    LevelManager::SetPauseInitialisationDueToPreloading(true);
    SceneManager& scenes = world.Get<SceneManager>();
    ao = scenes.LoadSceneAsync(kGameSceneBuildNumber, LoadSceneMode::Additive);
    const double t0 = world.GetTime().TimeSinceStart();

    while (ao.Progress() < 1.0f && !ao.IsDone()) {
        UpdateLoadingAnimation(dotTime);
        co_await NextFrame();
    }
    Scene* game = ao.GetScene();
    if (!game) {
        world.GetLog().Error("PreloaderManager: the game scene could not be loaded: " +
                             (ao.Error().empty() ? std::string("it is not loaded") : ao.Error()));
        co_return;
    }
    scenes.SetActiveScene(*game);
    if (LevelManager* levels = LevelManager::Instance())
        levels->Initialize();
    else
        world.GetLog().Error("PreloaderManager: the game scene has no LevelManager");

    // Time spent loading counts towards the minimum: with 0.5 s, a load of 0.3 s waits about 0.2 s
    // more and one of 0.6 s skips this loop.
    while (world.GetTime().TimeSinceStart() - t0 < minPreloadingTime) {
        UpdateLoadingAnimation(dotTime);
        co_await NextFrame();
    }
    scenes.UnloadSceneAsync(kPreloaderSceneBuildNumber);
}

void PreloaderManager::UpdateLoadingAnimation(float& currentDotTime) {
    currentDotTime += GetWorld().GetTime().DeltaTime();
    if (currentDotTime <= dotsUpdateInterval) return;
    // Lengths 0, 1 and 2 gain a dot and length 3 clears, so a cycle has four steps.
    if (sb.size() > 2)
        sb.clear();
    else
        sb += '.';
    if (TextLabel* label = dotsText.Get()) label->SetText(Format("{0}", sb));
    currentDotTime = 0.0f;
}

DUORUN_REGISTER_COMPONENT(PreloaderManager)

}  // namespace duorun
