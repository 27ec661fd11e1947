// StageIndicatorBehaviour: one mark of the stage display, whose completion image fills when
// its stage is done.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/ui/image.h"

namespace duorun {

class StageIndicatorBehaviour : public Behaviour {
public:
    // The image drawn filled to a fraction / empty: the mark shows nothing.
    Ref<Image> stageCompletionMark;
    // Drawn behind the mark; the logic does not drive it.
    Ref<Image> background;

    // True while the completion mark's image is enabled.
    bool IsComplete() const;
    // Enables the mark's image and tweens its fill amount from where it stands to `fillValue`
    // over `timeToFill` seconds. Earlier tweens on the mark go on; `immdeiate` has no effect.
    void UpdateFillValue(float fillValue, float timeToFill, bool immdeiate = false);

    // Fields: stageCompletionMark, background.
    void Reflect(Fields& fields) override;

protected:
    // Empties the mark and disables its image.
    void OnEnable() override;
};

}  // namespace duorun
