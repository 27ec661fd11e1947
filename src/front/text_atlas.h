// TextAtlas: the glyphs of one font, rasterised once as signed distances into a single-channel
// atlas, and the layout of text with them. Distances let one atlas draw every size sharply and
// give outlines for free: a texel holds 0.5 on the glyph's edge, more inside, less outside,
// `SdfSpread()` pixels of the bake size spanning 0.5.
//
// The atlas holds printable ASCII and a few signs the game shows (×, •, …); any other
// character is drawn as "?". Text is UTF-8; rich-text tags ("<b>", "<color=#ff0000>") are
// skipped by the layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/math.h"

namespace duorun::front {

// One glyph placed by the layout, in pixels with y up.
struct GlyphQuad {
    Vector2 min{0, 0};
    Vector2 max{0, 0};
    // atlas coordinates, 0..1, of the corners at min and max (v grows downwards in the atlas)
    Vector2 uvMin{0, 0};
    Vector2 uvMax{0, 0};
};

class TextAtlas {
public:
    // Glyphs are rasterised at this pixel height.
    static constexpr float kBakeSize = 40.0f;
    // The largest font file read.
    static constexpr std::size_t kMaxFontFileBytes = 32u << 20;

    // Reads the font file and rasterises the atlas. Throws FrontError naming the file when it
    // cannot be read (a folder, a device, a FIFO, a file beyond kMaxFontFileBytes) or holds no
    // usable font: the file is checked whole before the rasteriser reads it (CheckedFont in
    // text_atlas_font.h), so a damaged or hostile font is refused, never read out of bounds.
    static TextAtlas Load(const std::filesystem::path& path);
    // The same from the file's bytes; `name` names the source in errors.
    static TextAtlas FromBytes(std::vector<unsigned char> bytes, const std::string& name);

    TextAtlas(TextAtlas&&) noexcept;
    TextAtlas& operator=(TextAtlas&&) noexcept;
    ~TextAtlas();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Width() * Height() distances, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Pixels of the bake size over which the distance falls from 0.5 to 0.
    float SdfSpread() const;

    // Height above and below the baseline of a line at `pixelSize` (descent is negative).
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    // Distance between two lines' baselines at `pixelSize`.
    float LineHeight(float pixelSize) const { return (ascent_ - descent_ + lineGap_) * pixelSize; }
    // Width of the widest line of `text` at `pixelSize`, and the number of lines.
    float Measure(std::string_view text, float pixelSize, int* lines = nullptr) const;

    // Calls emit(const GlyphQuad&) for every visible glyph of `text`: each line centred on
    // `center.x`, the block of lines centred vertically on `center.y`, at `pixelSize`.
    template <class Emit>
    void LayoutCentered(std::string_view text, float pixelSize, Vector2 center, Emit&& emit) const;

private:
    struct Glyph {
        // advance at the bake size
        float advance = 0;
        // the glyph box relative to the pen on the baseline, at the bake size, y up
        float left = 0, top = 0, width = 0, height = 0;
        // atlas texel rectangle
        int x = 0, y = 0;
    };
    TextAtlas() = default;
    // The place in glyphs_ of a code point's glyph (the "?" glyph's for one not in the atlas).
    std::size_t SlotFor(std::uint32_t codepoint) const;
    // The glyph for a code point (the "?" glyph for one not in the atlas).
    const Glyph& GlyphFor(std::uint32_t codepoint) const;
    float Kerning(std::uint32_t a, std::uint32_t b, float pixelSize) const;
    // Decodes the next visible code point of `text` from `at`, skipping tags; 0 at the end,
    // '\n' for a line break.
    static std::uint32_t Next(std::string_view text, std::size_t& at);
    // Width of the line that starts at `from`; `next` gets the start of the following line, or
    // npos when this is the last.
    float LineWidth(std::string_view text, std::size_t from, float pixelSize,
                    std::size_t* next) const;
    GlyphQuad Place(const Glyph& g, Vector2 pen, float scale) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    // glyphs of code points 32..126 at index cp - 32, then the extra signs
    std::vector<Glyph> glyphs_;
    std::vector<std::uint32_t> extraCodepoints_;
    // kerning in font units of each pair of glyphs: [first * glyphs + second]
    std::vector<std::int16_t> kerning_;
    // font units from the descent to the ascent (the scale of a pixel size)
    float unitsHigh_ = 1;
    float ascent_ = 0;
    float descent_ = 0;
    float lineGap_ = 0;
};

template <class Emit>
void TextAtlas::LayoutCentered(std::string_view text, float pixelSize, Vector2 center,
                               Emit&& emit) const {
    int lines = 0;
    Measure(text, pixelSize, &lines);
    const float lineHeight = (ascent_ - descent_ + lineGap_) * pixelSize;
    const float blockHeight = (ascent_ - descent_) * pixelSize + lineHeight * (lines - 1);
    // the first baseline
    float baseline = center.y + blockHeight / 2.0f - ascent_ * pixelSize;
    const float scale = pixelSize / kBakeSize;
    std::size_t at = 0;
    for (;;) {
        std::size_t next = 0;
        const float width = LineWidth(text, at, pixelSize, &next);
        Vector2 pen(center.x - width / 2.0f, baseline);
        std::uint32_t previous = 0;
        std::size_t i = at;
        for (;;) {
            const std::uint32_t cp = Next(text, i);
            if (cp == 0 || cp == '\n') break;
            if (previous) pen.x += Kerning(previous, cp, pixelSize);
            const Glyph& g = GlyphFor(cp);
            if (g.width > 0 && g.height > 0) emit(Place(g, pen, scale));
            pen.x += g.advance * scale;
            previous = cp;
        }
        if (next == std::string_view::npos) break;
        at = next;
        baseline -= lineHeight;
    }
}

}  // namespace duorun::front
