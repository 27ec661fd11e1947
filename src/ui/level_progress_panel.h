// LevelProgressPanel: the HUD's level progress. It shows the current and the next level number
// and drives one of three progress displays, chosen in the editor (a row of stage marks, a
// fill bar or a race track), from the level tracker: every progress change refills the
// display, every level change or level init rewrites the numbers. Two debug buttons jump to
// the previous or the next level, in debug builds only, and are shown only there (hidden when
// the panel is created in any other build).
#pragma once

#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "host/ui/button.h"
#include "host/ui/text_label.h"
#include "ui/fill_progress_slider.h"
#include "ui/race_progress_slider.h"
#include "ui/stage_progress_slider.h"

namespace duorun {

class LevelProgressPanel : public Behaviour {
public:
    enum class ProgressSliderType : std::int32_t { Stage = 0, Fill = 1, Race = 2 };
    friend constexpr auto EnumNames(ProgressSliderType) {
        return std::to_array<EnumEntry<ProgressSliderType>>({{"Stage", ProgressSliderType::Stage},
                                                             {"Fill", ProgressSliderType::Fill},
                                                             {"Race", ProgressSliderType::Race}});
    }

    // The panel created last in the current world / null.
    static LevelProgressPanel* Instance();

    ProgressSliderType progressSliderType = ProgressSliderType::Stage;
    Ref<StageProgressSlider> stageProgressSlider;
    Ref<FillProgressSlider> fillProgressSlider;
    Ref<RaceProgressSlider> raceProgressSlider;
    // The level numbers / empty: not written.
    Ref<TextLabel> currentLevelIndicator;
    Ref<TextLabel> nextLevelIndicator;
    // Debug builds only: jump to the previous or the next level and start it.
    Ref<Button> previousLevelButtonDEBUG;
    Ref<Button> nextLevelButtonDEBUG;

    ProgressSliderType _ProgressSliderType() const { return progressSliderType; }
    // The chosen display's fill (the stage display reads back its percentage); 0 for a type
    // outside the three, whose writes are ignored.
    float Fill() const;
    void SetFill(float value);

    // Forwarded to the race display only when it is the chosen one.
    void RegisterRaceIndicator(int playerIndex, const Color& playerColor, float progress = 0.0f);
    // Forwarded to the race display whatever the type.
    void UpdateRaceIndicatorProgress(int playerIndex, float progress);
    void DisableRaceIndicator(int index);

    // Fields: progressSliderType, the three displays, the two indicators, the two buttons.
    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FillFromLevelManager();
    void ResetIndicators();
    void OnNextLevelClick();
    void OnPreviousLevelClick();
};

}  // namespace duorun
