// Sprite: a reference to an image, or to a rectangle of one, for sprite renderers and skins.
// An asset: content names it, and whoever holds it shares it.
#pragma once

#include <string>

#include "host/core/asset.h"
#include "host/core/math.h"

namespace duorun {

class Sprite final : public Asset {
public:
    Sprite() = default;

    // The image file, relative to the data folder / empty for a plain white square.
    const std::string& Image() const { return image_; }
    void SetImage(std::string image) { image_ = std::move(image); }
    // The part of the image in pixels: x and y of the bottom-left corner, width, height; a
    // width or height of 0 means the whole image.
    const Vector4& Rect() const { return rect_; }
    void SetRect(const Vector4& rect) { rect_ = rect; }
    // The point of the rectangle that sits at the object's position, as fractions of its size.
    const Vector2& Pivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot) { pivot_ = pivot; }
    // Pixels of the image per world unit.
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float value) { pixelsPerUnit_ = value; }

    // Fields: image, rect, pivot, pixelsPerUnit.
    void Reflect(Fields& fields) override;

private:
    std::string image_;
    Vector4 rect_{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace duorun
