// ContentSizeFitter: sizes its element's rectangle to what the element's content asks for (the
// layout elements on its object, see layout_element.h), per axis: not at all, to the minimum,
// or to the preferred size. The size is set along the element's current anchors. It fits when
// it is enabled and whenever the rectangle's dimensions change; a change that the fitting
// itself makes is not fitted again.
#pragma once

#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/reflect.h"
#include "host/ui/rect_transform.h"

namespace duorun {

class ContentSizeFitter : public Behaviour, public IRectTransformDimensionsChangeHandler {
public:
    enum class FitMode : std::int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    friend constexpr auto EnumNames(FitMode) {
        return std::to_array<EnumEntry<FitMode>>({{"Unconstrained", FitMode::Unconstrained},
                                                  {"MinSize", FitMode::MinSize},
                                                  {"PreferredSize", FitMode::PreferredSize}});
    }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Fits now (when enabled and on an element).
    void SetLayout();

    void OnRectTransformDimensionsChange() override;
    // Fields: horizontalFit, verticalFit.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;

private:
    // set while SetLayout runs: the size changes it makes are its own
    bool fitting_ = false;
};

}  // namespace duorun
