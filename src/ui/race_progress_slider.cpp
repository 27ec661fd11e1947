/*
 * Keeps a list of race markers and places them along a track. Initialize rebuilds the list from
 * the children and hides them; RegisterIndicator then shows or creates markers,
 * UpdateIndicatorProgress moves them and DisableIndicator hides them. Existing markers are reached
 * by index through MarkerAt, which checks the range and warns. Since Initialize hides and
 * recolours what it finds, markers have to be registered again after a level init.
 */
#include "ui/race_progress_slider.h"

#include <string>

#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"

namespace duorun {

void RaceProgressSlider::Reflect(Fields& f) {
    f("indicatorTemplate", indicatorTemplate);
    f("indicatorsParent", indicatorsParent);
    f("defaultColor", defaultColor);
    f("finishLineEnabled", finishLineEnabled);
    f("finishLine", finishLine);
    f("onFilled", onFilled);
    f("fill", fill);
    f("indicators", indicators);
}

void RaceProgressSlider::OnStart() {
    // A second subscription beside the base's, kept until the display is destroyed.
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelInit.Add(static_cast<ProgressSliderBase*>(this),
                                &ProgressSliderBase::Initialize);
}

// Names the same base pointer and method as OnStart, so that the removal matches that
// subscription.
void RaceProgressSlider::OnDestroy() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelInit.Remove(static_cast<ProgressSliderBase*>(this),
                                   &ProgressSliderBase::Initialize);
}

void RaceProgressSlider::Initialize() {
    if (GameObject* line = finishLine.Get()) line->SetActive(finishLineEnabled);
    const std::vector<RaceIndicatorBehaviour*> found =
        GetGameObject().GetComponentsInChildren<RaceIndicatorBehaviour>(true);
    // Replaces the whole list: index i now means the i-th marker found, and a marker added earlier
    // keeps a place only if the search finds it.
    indicators.assign(found.begin(), found.end());
    // The test comes before the decrement, so 3 markers give i = 2, 1, 0 and an empty list never
    // wraps the unsigned index.
    for (std::size_t i = indicators.size(); i-- > 0;) {
        RaceIndicatorBehaviour* marker = indicators[i].Get();
        if (!marker) continue;
        marker->GetGameObject().SetActive(false);
        marker->SetColor(defaultColor);
        marker->SetPosition({0, 0});
    }
}

// With a track width of 400, progress 0.25 gives x = 100 and 1.5 gives 600, past the end. Without
// a track x is 0.
Vector2 RaceProgressSlider::GetPositionFromProgress(float progress) const {
    const RectTransform* track = indicatorsParent.Get();
    return {track ? track->SizeDelta().x * progress : 0.0f, 0.0f};
}

// An empty reference in a valid slot also yields null, so the warning can name an index below the
// marker count.
RaceIndicatorBehaviour* RaceProgressSlider::MarkerAt(int index, std::string_view operation) const {
    RaceIndicatorBehaviour* marker =
        index >= 0 && static_cast<std::size_t>(index) < indicators.size()
            ? indicators[static_cast<std::size_t>(index)].Get()
            : nullptr;
    if (!marker) {
        GetWorld().GetLog().Warning("RaceProgressSlider on \"" + GetGameObject().Name() +
                                    "\": no race marker at index " + std::to_string(index) + " (" +
                                    std::to_string(indicators.size()) + " markers); " +
                                    std::string(operation) + " ignored");
    }
    return marker;
}

void RaceProgressSlider::RegisterIndicator(int playerIndex, const Color& playerColor,
                                           float progress) {
    const Vector2 position = GetPositionFromProgress(progress);
    // The signed comparison keeps -1 below the count and sends it to MarkerAt's warning; as an
    // unsigned value it would be huge and would create a marker instead.
    if (playerIndex < static_cast<long long>(indicators.size())) {
        RaceIndicatorBehaviour* marker = MarkerAt(playerIndex, "RegisterIndicator");
        if (!marker) return;
        marker->SetColorAndPosition(playerColor, position);
        marker->GetGameObject().SetActive(true);
        return;
    }
    const RaceIndicatorBehaviour* original = indicatorTemplate.Get();
    if (!original) {
        GetWorld().GetLog().Warning("RaceProgressSlider on \"" + GetGameObject().Name() +
                                    "\" has no indicator template; no marker is added");
        return;
    }
    RectTransform* track = indicatorsParent.Get();
    RaceIndicatorBehaviour* marker =
        Instantiate(*original, track ? &track->GetTransform() : &GetTransform(), false);
    if (!marker) return;
    marker->SetColorAndPosition(playerColor, position);
    // The new marker's slot equals playerIndex only when playerIndex is the current count: with 2
    // markers, player 2 gets slot 2. Extra players therefore have to be registered in index order.
    indicators.emplace_back(marker);
}

void RaceProgressSlider::UpdateIndicatorProgress(int playerIndex, float progress) {
    RaceIndicatorBehaviour* marker = MarkerAt(playerIndex, "UpdateIndicatorProgress");
    if (!marker) return;
    if (RectTransform* rect = marker->MarkRect.Get())
        rect->SetAnchoredPosition(GetPositionFromProgress(progress));
}

void RaceProgressSlider::DisableIndicator(int index) {
    if (RaceIndicatorBehaviour* marker = MarkerAt(index, "DisableIndicator"))
        marker->GetGameObject().SetActive(false);
}

DUORUN_REGISTER_COMPONENT(RaceProgressSlider)

}  // namespace duorun
