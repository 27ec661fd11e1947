/*
 * Passes a colour and a position on to the image and the rectangle that a marker refers to. Each
 * is skipped on its own when its reference is empty, so a marker with just one of them still takes
 * that half.
 */
#include "ui/race_indicator_behaviour.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void RaceIndicatorBehaviour::Reflect(Fields& f) {
    f("MarkImage", MarkImage);
    f("MarkRect", MarkRect);
}

void RaceIndicatorBehaviour::SetColor(const Color& newColor) {
    if (Image* image = MarkImage.Get()) image->SetColor(newColor);
}

void RaceIndicatorBehaviour::SetPosition(Vector2 newPosition) {
    if (RectTransform* rect = MarkRect.Get()) rect->SetAnchoredPosition(newPosition);
}

void RaceIndicatorBehaviour::SetColorAndPosition(const Color& newColor, Vector2 newPosition) {
    SetColor(newColor);
    SetPosition(newPosition);
}

DUORUN_REGISTER_COMPONENT(RaceIndicatorBehaviour)

}  // namespace duorun
