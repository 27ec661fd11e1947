/*
 * Lets the base fitter handle a size change first, then clamps the resulting size delta on each
 * axis separately.
 */
#include "ui/advanced_content_size_fitter.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

void AdvancedContentSizeFitter::Reflect(Fields& f) {
    ContentSizeFitter::Reflect(f);
    f("m_minSize", m_minSize);
    f("m_maxSize", m_maxSize);
}

void AdvancedContentSizeFitter::OnEnable() {
    ContentSizeFitter::OnEnable();
    m_rectTransfrom = GetGameObject().GetComponent<RectTransform>();
}

void AdvancedContentSizeFitter::OnRectTransformDimensionsChange() {
    ContentSizeFitter::OnRectTransformDimensionsChange();
    // Tested after the base call, so a change made by the clamp itself still gets the fitter's own
    // handling.
    if (clamping_) return;
    // Covers a size change that arrives before OnEnable has taken the rectangle.
    if (!m_rectTransfrom) m_rectTransfrom = GetGameObject().GetComponent<RectTransform>();
    RectTransform* rect = m_rectTransfrom.Get();
    if (!rect) return;
    clamping_ = true;
    // With the default bounds, a size delta of 300 by 40 becomes 250 by 40.
    const Vector2 size = rect->SizeDelta();
    rect->SetSizeDelta({math::Clamp(size.x, m_minSize.x, m_maxSize.x),
                        math::Clamp(size.y, m_minSize.y, m_maxSize.y)});
    clamping_ = false;
}

DUORUN_REGISTER_COMPONENT(AdvancedContentSizeFitter)

}  // namespace duorun
