/*
 * Feeds the level manager's progress and level number into the display that progressSliderType
 * names and into two labels. OnCreate records the panel for Instance and shows the chosen display.
 * OnEnable brings display and labels up to date, then subscribes, so that later events repeat the
 * same two steps, FillFromLevelManager and ResetIndicators. Calls about race markers pass through
 * to the race display, and the debug buttons act on the level manager, not on the panel.
 */
#include "ui/level_progress_panel.h"

#include "host/content/type_registry.h"
#include "host/core/build_info.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/text/format.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

// Kept in the world's own storage rather than in a static, so that each world has its own last
// panel.
struct LastPanel {
    Ref<LevelProgressPanel> panel;
};

// Switches the whole object that the display sits on, and takes null so that callers can pass an
// unset reference.
void Show(Component* display, bool shown) {
    if (display) display->GetGameObject().SetActive(shown);
}

}  // namespace

LevelProgressPanel* LevelProgressPanel::Instance() {
    World* world = World::Current();
    return world ? world->Get<LastPanel>().panel.Get() : nullptr;
}

void LevelProgressPanel::Reflect(Fields& f) {
    f("progressSliderType", progressSliderType);
    f("stageProgressSlider", stageProgressSlider);
    f("fillProgressSlider", fillProgressSlider);
    f("raceProgressSlider", raceProgressSlider);
    f("currentLevelIndicator", currentLevelIndicator);
    f("nextLevelIndicator", nextLevelIndicator);
    f("previousLevelButtonDEBUG", previousLevelButtonDEBUG);
    f("nextLevelButtonDEBUG", nextLevelButtonDEBUG);
}

void LevelProgressPanel::OnCreate() {
    // A second panel created in the same world takes this place, and Instance then answers with
    // that one.
    GetWorld().Get<LastPanel>().panel = this;
    // The three cases share one body so that one choice settles all three displays: with Race
    // chosen, the stage and fill objects go off and the race object goes on. A value outside the
    // enum leaves all three as they stand. This runs only here, so a later change of
    // progressSliderType redirects Fill and SetFill but does not swap the visible display.
    switch (progressSliderType) {
        case ProgressSliderType::Stage:
        case ProgressSliderType::Fill:
        case ProgressSliderType::Race:
            Show(stageProgressSlider.Get(), progressSliderType == ProgressSliderType::Stage);
            Show(fillProgressSlider.Get(), progressSliderType == ProgressSliderType::Fill);
            Show(raceProgressSlider.Get(), progressSliderType == ProgressSliderType::Race);
            break;
    }
    // The debug buttons act only in a debug build, and only there are they shown.
    const bool debug = BuildInfo::IsDebugBuild();
    Show(previousLevelButtonDEBUG.Get(), debug);
    Show(nextLevelButtonDEBUG.Get(), debug);
}

void LevelProgressPanel::OnEnable() {
    // The events tell only of later changes, so the current values are pulled in first.
    ResetIndicators();
    FillFromLevelManager();
    if (LevelManager* levels = LevelManager::Instance()) {
        LevelTracker& tracker = levels->LevelTracker();
        // A progress change touches only the display, while a level change needs both handlers,
        // one for the display and one for the numbers. OnDisable has to remove the same set, or a
        // disabled panel would still be called.
        tracker.OnProgressChange.Add(this, &LevelProgressPanel::FillFromLevelManager);
        tracker.OnLevelChange.Add(this, &LevelProgressPanel::FillFromLevelManager);
        tracker.OnLevelChange.Add(this, &LevelProgressPanel::ResetIndicators);
        levels->OnLevelInit.Add(this, &LevelProgressPanel::ResetIndicators);
    }
    if (Button* button = previousLevelButtonDEBUG.Get())
        button->OnClick.Add(this, &LevelProgressPanel::OnPreviousLevelClick);
    if (Button* button = nextLevelButtonDEBUG.Get())
        button->OnClick.Add(this, &LevelProgressPanel::OnNextLevelClick);
}

void LevelProgressPanel::OnDisable() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    LevelTracker& tracker = levels->LevelTracker();
    tracker.OnProgressChange.Remove(this, &LevelProgressPanel::FillFromLevelManager);
    tracker.OnLevelChange.Remove(this, &LevelProgressPanel::FillFromLevelManager);
    tracker.OnLevelChange.Remove(this, &LevelProgressPanel::ResetIndicators);
    levels->OnLevelInit.Remove(this, &LevelProgressPanel::ResetIndicators);
    if (Button* button = previousLevelButtonDEBUG.Get())
        button->OnClick.Remove(this, &LevelProgressPanel::OnPreviousLevelClick);
    if (Button* button = nextLevelButtonDEBUG.Get())
        button->OnClick.Remove(this, &LevelProgressPanel::OnNextLevelClick);
}

// Only the chosen display is asked, so the answer is also 0 when its reference is unset, even if
// another display is set.
float LevelProgressPanel::Fill() const {
    switch (progressSliderType) {
        case ProgressSliderType::Stage:
            if (const StageProgressSlider* s = stageProgressSlider.Get()) return s->Fill();
            break;
        case ProgressSliderType::Fill:
            if (const FillProgressSlider* s = fillProgressSlider.Get()) return s->Fill();
            break;
        case ProgressSliderType::Race:
            if (const RaceProgressSlider* s = raceProgressSlider.Get()) return s->Fill();
            break;
    }
    return 0.0f;
}

void LevelProgressPanel::SetFill(float value) {
    switch (progressSliderType) {
        case ProgressSliderType::Stage:
            if (StageProgressSlider* s = stageProgressSlider.Get()) s->SetFill(value);
            break;
        case ProgressSliderType::Fill:
            if (FillProgressSlider* s = fillProgressSlider.Get()) s->SetFill(value);
            break;
        case ProgressSliderType::Race:
            if (RaceProgressSlider* s = raceProgressSlider.Get()) s->SetFill(value);
            break;
    }
}

void LevelProgressPanel::RegisterRaceIndicator(int playerIndex, const Color& playerColor,
                                               float progress) {
    // With another type chosen the call is dropped here, so no marker is made or shown on a track
    // that is not in use.
    if (progressSliderType != ProgressSliderType::Race) return;
    if (RaceProgressSlider* race = raceProgressSlider.Get())
        race->RegisterIndicator(playerIndex, playerColor, progress);
}

// The index is not checked here; the race display ignores one that names no marker and logs a
// warning.
void LevelProgressPanel::UpdateRaceIndicatorProgress(int playerIndex, float progress) {
    if (RaceProgressSlider* race = raceProgressSlider.Get())
        race->UpdateIndicatorProgress(playerIndex, progress);
}

void LevelProgressPanel::DisableRaceIndicator(int index) {
    if (RaceProgressSlider* race = raceProgressSlider.Get()) race->DisableIndicator(index);
}

// Takes nothing from the event and reads the manager's progress at the time of the call, so one
// handler serves both tracker events. Without a manager the display keeps its last fill.
void LevelProgressPanel::FillFromLevelManager() {
    if (const LevelManager* levels = LevelManager::Instance()) SetFill(levels->Progress());
}

// Level 7 writes 7 and 8. Without a manager both labels keep their text.
void LevelProgressPanel::ResetIndicators() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // Widened, so that the last level number still has a next one.
    const std::int64_t level = levels->Level();
    if (TextLabel* label = currentLevelIndicator.Get()) label->SetText(Format("{0}", level));
    if (TextLabel* label = nextLevelIndicator.Get()) label->SetText(Format("{0}", level + 1));
}

void LevelProgressPanel::OnNextLevelClick() {
    // The handler is attached in every build, so this test, not the hidden button, is what stops a
    // level jump outside debug builds.
    if (!BuildInfo::IsDebugBuild()) return;
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    levels->GoToNextLevelImmediate();
    levels->CompleteLevel();
    levels->StartLevel();
}

void LevelProgressPanel::OnPreviousLevelClick() {
    if (!BuildInfo::IsDebugBuild()) return;
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // The same sequence as for the next level, with only the direction of the move changed.
    levels->GoToPreviousLevelImmediate();
    levels->CompleteLevel();
    levels->StartLevel();
}

DUORUN_REGISTER_COMPONENT(LevelProgressPanel)

}  // namespace duorun
