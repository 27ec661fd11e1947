// AdvancedContentSizeFitter: a content size fitter whose result is kept within a minimum and a
// maximum size delta.
#pragma once

#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/content_size_fitter.h"
#include "host/ui/rect_transform.h"

namespace duorun {

class AdvancedContentSizeFitter : public ContentSizeFitter {
public:
    // Bounds of the size delta.
    Vector2 m_minSize{0.0f, 0.0f};
    Vector2 m_maxSize{250.0f, 250.0f};

    // The fitter's own handling, then the size delta clamped to the bounds.
    void OnRectTransformDimensionsChange() override;
    // Fields: the fitter's, then m_minSize, m_maxSize.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;

private:
    // its own rectangle, taken when enabled / empty before
    Ref<RectTransform> m_rectTransfrom;
    // set while the clamp runs: its own size change is not clamped again
    bool clamping_ = false;
};

}  // namespace duorun
