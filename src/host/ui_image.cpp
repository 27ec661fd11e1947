/*
 * Holds fill values for images, reading NaN as 0 and limiting the rest to 0 to 1. Getters repeat
 * the setters' check because Reflect exposes the raw fields, so content can put in a value that no
 * setter has seen.
 */
#include "host/ui_image.h"

#include <cmath>

#include "host/reflect.h"

namespace duorun {
namespace {

float Fraction(float v) {
    return std::isnan(v) ? 0.0f : math::Clamp01(v);
}

}  // namespace

float Image::FillAmount() const {
    return Fraction(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = Fraction(amount);
}

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("fillAmount", fillAmount_);
    f("sprite", spriteName_);
}

float CircularProgressImage::FillFraction() const {
    return Fraction(fillFraction_);
}

void CircularProgressImage::SetFillFraction(float fraction) {
    fillFraction_ = Fraction(fraction);
}

void CircularProgressImage::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("fillFraction", fillFraction_);
}

}  // namespace duorun
