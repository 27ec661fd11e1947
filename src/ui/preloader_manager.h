// PreloaderManager: the first scene's loading screen. Before its first frame it holds back the
// level manager's own start-up, loads the game scene (build number 1) next to its own, makes it
// the active scene and initialises the level manager there, then removes its own scene (build
// number 0) once at least minPreloadingTime of game time has passed since the load began.
// Meanwhile its label shows dots that cycle "", ".", "..", "...".
//
// A game scene that fails to load leaves the preloader up and logs the load's error.
#pragma once

#include <string>

#include "host/content/scene_manager.h"
#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/routine.h"
#include "host/ui/text_label.h"

namespace duorun {

class PreloaderManager : public Behaviour {
public:
    static constexpr int kPreloaderSceneBuildNumber = 0;
    static constexpr int kGameSceneBuildNumber = 1;

    // Seconds of game time from the start of the load to the removal of the preloader scene.
    float minPreloadingTime = 0.5f;
    // The animated dots / empty: not shown.
    Ref<TextLabel> dotsText;
    // Seconds between two dot steps.
    float dotsUpdateInterval = 0.2f;

    // The game scene's load / none before the preloader started.
    const AsyncOperation& LoadOperation() const { return ao; }

    // Fields: minPreloadingTime, dotsText, dotsUpdateInterval.
    void Reflect(Fields& fields) override;

protected:
    void OnStart() override;

private:
    Routine Preload();
    // Adds the frame's time to `currentDotTime`; past the interval, the dots take a step.
    void UpdateLoadingAnimation(float& currentDotTime);

    // the dots now shown
    std::string sb;
    AsyncOperation ao;
};

}  // namespace duorun
