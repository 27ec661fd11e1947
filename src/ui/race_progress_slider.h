// RaceProgressSlider: the level progress as a race track with one coloured marker per
// competitor, placed along the track's width by each one's progress. Markers are registered
// by player index; the ones under the display are reused, more are made from a template.
//
// Unlike the other displays it re-initialises on every level init for as long as it exists,
// even while disabled.
//
// An index that names no marker (negative, or not below the marker count) is ignored with a
// warning by UpdateIndicatorProgress, DisableIndicator and the reuse path of RegisterIndicator.
#pragma once

#include <string_view>
#include <vector>

#include "host/core/content_event.h"
#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/rect_transform.h"
#include "ui/i_progress_slider.h"
#include "ui/progress_slider_base.h"
#include "ui/race_indicator_behaviour.h"

namespace duorun {

class RaceProgressSlider : public ProgressSliderBase, public IProgressSlider {
public:
    // The template of extra markers / empty: none are made.
    Ref<RaceIndicatorBehaviour> indicatorTemplate;
    // The track; markers are placed along its width (its size delta's x).
    Ref<RectTransform> indicatorsParent;
    // The colour of reset markers.
    Color defaultColor = Color::White();
    bool finishLineEnabled = true;
    // The finish-line graphic / empty: none.
    Ref<GameObject> finishLine;
    // Declared for the editor; the race display never raises it.
    ContentEvent<> onFilled;

    // Stored only; it moves nothing.
    float Fill() const override { return fill; }
    void SetFill(float value) override { fill = value; }

    // The markers by player index.
    const std::vector<Ref<RaceIndicatorBehaviour>>& Indicators() const { return indicators; }

    // Shows the marker of `playerIndex` in `playerColor` at `progress`: an existing marker when
    // the index is below the marker count, else a new one from the template, appended at the
    // next free index whatever `playerIndex` was.
    void RegisterIndicator(int playerIndex, const Color& playerColor, float progress = 0.0f);
    void UpdateIndicatorProgress(int playerIndex, float progress);
    // Hides that marker.
    void DisableIndicator(int index);
    // Shows or hides the finish line, collects the markers under the display and resets them
    // (hidden, default colour, position zero).
    void Initialize() override;

    // Fields: indicatorTemplate, indicatorsParent, defaultColor, finishLineEnabled, finishLine,
    // onFilled, fill, indicators.
    void Reflect(Fields& fields) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // (track width x progress, 0); progress is not clamped.
    Vector2 GetPositionFromProgress(float progress) const;
    // The marker at `index` / null, after a warning naming `operation`.
    RaceIndicatorBehaviour* MarkerAt(int index, std::string_view operation) const;

    float fill = 0.75f;
    std::vector<Ref<RaceIndicatorBehaviour>> indicators;
};

}  // namespace duorun
