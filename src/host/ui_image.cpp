#include "host/ui_image.h"

#include <cmath>

namespace duorun {
namespace {

float Fraction(float v) {
    return std::isnan(v) ? 0.0f : math::Clamp01(v);
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = Fraction(amount);
}

void CircularProgressImage::SetFillFraction(float fraction) {
    fillFraction_ = Fraction(fraction);
}

}  // namespace duorun
