// TrailRenderer: draws a ribbon behind its moving object, coloured along its length by a
// gradient (time 0 at the object, 1 at the trail's end).
#pragma once

#include "host/render/gradient.h"
#include "host/render/renderer.h"

namespace duorun {

class TrailRenderer final : public Renderer {
public:
    TrailRenderer() = default;

    const Gradient& ColorGradient() const { return colorGradient_; }
    void SetColorGradient(const Gradient& gradient) { colorGradient_ = gradient; }
    // Seconds a point of the trail lasts.
    float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    // Width in world units at the object and at the trail's end.
    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }

    // Fields: the Renderer's, then colorGradient, time, startWidth, endWidth.
    void Reflect(Fields& fields) override;

private:
    Gradient colorGradient_;
    float time_ = 5.0f;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
};

}  // namespace duorun
