/*
 * Resizes a rectangle to the minimum or preferred size of its content, separately per axis.
 * Enabling and dimension changes both lead to SetLayout, which measures the content and then
 * corrects the size delta.
 */
#include "host/ui/content_size_fitter.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/ui/layout_element.h"

namespace duorun {
namespace {

float Wanted(ContentSizeFitter::FitMode mode, float minimum, float preferred, float current) {
    switch (mode) {
        case ContentSizeFitter::FitMode::MinSize:
            return minimum;
        case ContentSizeFitter::FitMode::PreferredSize:
            return preferred;
        case ContentSizeFitter::FitMode::Unconstrained:
            // Keeping the current size makes the difference zero, so this axis's size delta stays
            // as it is.
            break;
    }
    return current;
}

}  // namespace

void ContentSizeFitter::Reflect(Fields& f) {
    f("horizontalFit", horizontalFit);
    f("verticalFit", verticalFit);
}

void ContentSizeFitter::OnEnable() {
    SetLayout();
}

void ContentSizeFitter::OnRectTransformDimensionsChange() {
    SetLayout();
}

void ContentSizeFitter::SetLayout() {
    // SetSizeDelta below can report a dimension change and so call back into this method; fitting_
    // stops that recursion.
    if (fitting_ || !IsActiveAndEnabled()) return;
    RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    if (!rect) return;
    fitting_ = true;
    const LayoutSizes sizes = LayoutSizes::Of(GetGameObject());
    const Vector2 size = rect->Size();
    // A width of 100 with 160 wanted and a size delta of -20 gives a new delta of 40.
    const Vector2 wanted(Wanted(horizontalFit, sizes.minWidth, sizes.preferredWidth, size.x),
                         Wanted(verticalFit, sizes.minHeight, sizes.preferredHeight, size.y));
    // Along the current anchors: the size delta is what the anchor rectangle leaves over.
    rect->SetSizeDelta(rect->SizeDelta() + (wanted - size));
    fitting_ = false;
}

DUORUN_REGISTER_COMPONENT(ContentSizeFitter)

}  // namespace duorun
