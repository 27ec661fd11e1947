// Image: a UI graphic that shows a sprite, optionally filled only up to a fraction.
#pragma once

#include <string>

#include "host/ui/graphic.h"

namespace duorun {

class Image final : public Graphic {
public:
    Image() = default;

    // The image asset shown / "" for none.
    const std::string& SpriteName() const { return spriteName_; }
    void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
    // The drawn fraction, 0..1 (1 draws the whole image).
    float FillAmount() const;
    // Clamped to 0..1; not a number counts as 0.
    void SetFillAmount(float amount);

    // Fields: the Graphic's, then fillAmount and sprite (the image asset's name). A fill
    // amount outside 0..1 in content reads as clamped.
    void Reflect(Fields& fields) override;

private:
    std::string spriteName_;
    float fillAmount_ = 1.0f;
};

// A ring drawn up to a fraction of a full turn: the circular progress image.
class CircularProgressImage final : public Graphic {
public:
    CircularProgressImage() = default;

    // The drawn fraction of the ring, 0..1.
    float FillFraction() const;
    // Clamped to 0..1; not a number counts as 0.
    void SetFillFraction(float fraction);

    // Fields: the Graphic's, then fillFraction (read as clamped to 0..1).
    void Reflect(Fields& fields) override;

private:
    float fillFraction_ = 1.0f;
};

}  // namespace duorun
