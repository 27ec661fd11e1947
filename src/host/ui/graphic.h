// Graphic: the base of every UI element that draws something with a colour (images, text
// labels, the circular progress image). The component's own enabled flag says whether it is
// drawn. A graphic whose raycast target flag is on makes its element a target for pointer
// hits (see ui_event_system.h).
#pragma once

#include <cstdint>

#include "host/core/component.h"
#include "host/core/math.h"

namespace duorun {

// A colour with 8-bit channels.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    // Each channel clamped to 0..1, times 255, rounded to the nearest integer with halves
    // going to the even neighbour.
    static Color32 FromColor(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // In content: {"r": 0..255, "g": ..., "b": ..., "a": ...}; a left-out channel keeps its value.
    void Reflect(Fields& f);

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // Fields: color, raycastTarget.
    void Reflect(Fields& fields) override;

protected:
    Graphic() = default;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace duorun
