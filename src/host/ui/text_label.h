// TextLabel: a UI graphic that shows rich text, with an outline.
#pragma once

#include <string>

#include "host/ui/graphic.h"

namespace duorun {

class TextLabel final : public Graphic {
public:
    TextLabel() = default;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // The colour's alpha.
    float Alpha() const { return GetColor().a; }
    void SetAlpha(float alpha) {
        Color c = GetColor();
        c.a = alpha;
        SetColor(c);
    }
    Color32 OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color32 color) { outlineColor_ = color; }

    // Fields: the Graphic's, then text and outlineColor (8-bit channels, see Color32).
    void Reflect(Fields& fields) override;

private:
    std::string text_;
    Color32 outlineColor_{0, 0, 0, 255};
};

}  // namespace duorun
