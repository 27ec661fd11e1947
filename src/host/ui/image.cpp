/*
 * Holds the fill values of the two image components within 0..1, with not a number counting as 0.
 */
#include "host/ui/image.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

float Image::FillAmount() const {
    // The setter already clamps, but Reflect exposes the raw field, so a value from content such
    // as 1.5 is brought to 1 only here.
    return math::Clamp01NanAsZero(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = math::Clamp01NanAsZero(amount);
}

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("fillAmount", fillAmount_);
    f("sprite", spriteName_);
}

float CircularProgressImage::FillFraction() const {
    return math::Clamp01NanAsZero(fillFraction_);
}

void CircularProgressImage::SetFillFraction(float fraction) {
    fillFraction_ = math::Clamp01NanAsZero(fraction);
}

void CircularProgressImage::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("fillFraction", fillFraction_);
}

DUORUN_REGISTER_COMPONENT(Image)

DUORUN_REGISTER_COMPONENT(CircularProgressImage)

}  // namespace duorun
