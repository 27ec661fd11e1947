// StageIndicatorBehaviour: one mark of the stage display, whose completion image fills when
// its stage is done.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/tween/tween.h"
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
    // over `timeToFill` seconds. Earlier tweens on the mark go on as long as they can show;
    // `immdeiate` has no effect. (The stage display asks every frame once a stage is done: the
    // mark keeps the two newest of those tweens, not a pile of them, see the .cpp.)
    void UpdateFillValue(float fillValue, float timeToFill, bool immdeiate = false);

    // Fields: stageCompletionMark, background.
    void Reflect(Fields& fields) override;

protected:
    // Empties the mark and disables its image.
    void OnEnable() override;

private:
    // A fill tween made here, with its image and length.
    struct Fill {
        Tween tween;
        Ref<Image> mark;
        float seconds = 0.0f;
    };
    // the newest fill tween and the one before it
    Fill last_;
    Fill previous_;
};

}  // namespace duorun
