// Layout elements: what a UI element asks of the layout, per axis: a minimum and a preferred
// size in pixels. Any component can answer by implementing ILayoutElement; LayoutElement is
// the component that states fixed sizes. A negative size asks for nothing on that axis.
#pragma once

#include "host/core/component.h"

namespace duorun {

class GameObject;

class ILayoutElement {
public:
    virtual float MinWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float PreferredHeight() const = 0;

protected:
    virtual ~ILayoutElement() = default;
};

class LayoutElement final : public Component, public ILayoutElement {
public:
    LayoutElement() = default;

    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;

    float MinWidth() const override { return minWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredWidth() const override { return preferredWidth; }
    float PreferredHeight() const override { return preferredHeight; }

    // Fields: minWidth, minHeight, preferredWidth, preferredHeight.
    void Reflect(Fields& fields) override;
};

// What the enabled layout elements on `object` ask for together: on each axis the largest
// minimum, and the largest of the preferred sizes and that minimum; 0 where none asks.
struct LayoutSizes {
    float minWidth = 0.0f;
    float minHeight = 0.0f;
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;

    static LayoutSizes Of(const GameObject& object);
};

}  // namespace duorun
