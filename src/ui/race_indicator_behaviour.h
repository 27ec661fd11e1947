// RaceIndicatorBehaviour: one competitor's marker on the race display.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"

namespace duorun {

class RaceIndicatorBehaviour : public Behaviour {
public:
    // The marker's image / empty: its colour is not shown.
    Ref<Image> MarkImage;
    // The marker's rectangle / empty: it does not move.
    Ref<RectTransform> MarkRect;

    void SetColor(const Color& newColor);
    // The marker's anchored position.
    void SetPosition(Vector2 newPosition);
    void SetColorAndPosition(const Color& newColor, Vector2 newPosition);

    // Fields: MarkImage, MarkRect.
    void Reflect(Fields& fields) override;
};

}  // namespace duorun
