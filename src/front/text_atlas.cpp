/*
 * Bakes a font into a distance-field atlas, then measures and places text from the stored tables
 * alone, without the font's bytes. FromBytes keeps one order throughout: index i means the same
 * glyph in the code points, the bitmaps, glyphs_ and the rows and columns of kerning_, and SlotFor
 * computes that index. Next decodes text for LineWidth, and Measure repeats LineWidth over the
 * lines. Three scales are in use: vertical metrics per pixel of text size, glyph boxes at the bake
 * size, and kerning in font units.
 */
#include "front/text_atlas.h"

#include <algorithm>
#include <cmath>

#include "front/front_error.h"
#include "front/stb.h"
#include "front/text_atlas_font.h"
#include "host/core/input_file.h"

namespace duorun::front {
namespace {

// Distance-field parameters: texels of padding around each glyph, the value on the edge, and
// how much the value falls per texel outwards.
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// 128 / 5 = 25.6, so the value falls from 128 on the edge to 0 exactly at the outer rim of the
// padding. Deriving it from kPadding keeps that true when the padding changes.
constexpr float kPerTexel = 128.0f / static_cast<float>(kPadding);
// The same limit is applied to each padded glyph, so a glyph that passes always fits an empty row.
constexpr int kAtlasWidth = CheckedFont::kMaxGlyphPixels;
// Signs beyond ASCII that the game's texts use.
constexpr std::uint32_t kExtra[] = {0x00D7 /* × */, 0x2022 /* • */, 0x2026 /* … */, 0x00B7 /* · */,
                                    0x2605 /* ★ */};

}  // namespace

TextAtlas::TextAtlas(TextAtlas&&) noexcept = default;
TextAtlas& TextAtlas::operator=(TextAtlas&&) noexcept = default;
TextAtlas::~TextAtlas() = default;

TextAtlas TextAtlas::Load(const std::filesystem::path& path) {
    // a regular file only, read without blocking on a FIFO and only up to the limit
    const InputFile file = ReadInputFile(path, kMaxFontFileBytes);
    if (!file.Ok())
        throw FrontError("cannot read the font file " + path.string() + ": " + file.error);
    return FromBytes(std::vector<unsigned char>(file.bytes.begin(), file.bytes.end()),
                     path.string());
}

TextAtlas TextAtlas::FromBytes(std::vector<unsigned char> bytes, const std::string& name) {
    TextAtlas atlas;
    // Everything the rasteriser reads is checked first: it trusts the file.
    CheckedFont font(bytes, name);
    // The rasteriser keeps a pointer into the bytes, so they must stay alive and unmoved until its
    // last call below.
    stbtt_fontinfo info{};
    if (!stbtt_InitFont(&info, bytes.data(), font.Offset()))
        font.Fail("the rasteriser cannot read it");
    if (font.GlyphIndex('A') == 0) font.Fail("it has no letter A");

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Descent is negative: an ascent of 1900 and a descent of -500 make 2400 units.
    atlas.unitsHigh_ = static_cast<float>(ascent - descent);
    // The scale that makes ascent to descent one pixel high, 1/2400 in that example. The metrics
    // below become fractions, and ascent_ = 0.79 only needs multiplying by a text size.
    const float unitScale = stbtt_ScaleForPixelHeight(&info, 1.0f);
    atlas.ascent_ = ascent * unitScale;
    atlas.descent_ = descent * unitScale;
    atlas.lineGap_ = lineGap * unitScale;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);

    std::vector<std::uint32_t> codepoints;
    // All 95 are added even when the font lacks some, since SlotFor finds them by subtracting 32.
    for (std::uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    for (std::uint32_t c : kExtra)
        if (font.GlyphIndex(c) != 0) {
            // Both lists grow together, so the extra sign at index i sits in slot 95 + i even when
            // the font lacks some signs.
            codepoints.push_back(c);
            atlas.extraCodepoints_.push_back(c);
        }
    std::vector<int> glyphs;
    for (std::uint32_t c : codepoints) glyphs.push_back(font.GlyphIndex(c));

    // Each glyph's outline is checked, and its box held to a size the atlas can take, before the
    // rasteriser draws it; the distances take work for every texel and every edge, so their sum
    // is held too.
    constexpr double kMostWork = 2.0e8;
    double work = 0;
    for (int glyph : glyphs) {
        font.CheckGlyph(glyph);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        // with its padding, a glyph fits a row of the atlas
        if (x1 - x0 + 2 * kPadding > CheckedFont::kMaxGlyphPixels ||
            y1 - y0 + 2 * kPadding > CheckedFont::kMaxGlyphPixels)
            font.Fail("a glyph is too large to draw");
        stbtt_vertex* vertices = nullptr;
        // Only the number of outline vertices is wanted, so the shape is freed at once. A padded
        // box of 40 by 50 with 20 vertices adds 40000 to the work.
        const int count = stbtt_GetGlyphShape(&info, glyph, &vertices);
        stbtt_FreeShape(&info, vertices);
        work += static_cast<double>(x1 - x0 + 2 * kPadding) * (y1 - y0 + 2 * kPadding) * count;
        if (work > kMostWork) font.Fail("its glyphs take too long to draw");
    }

    // Rasterise every glyph, then pack them in rows.
    struct Bitmap {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    std::vector<Bitmap> bitmaps(codepoints.size());
    int x = 0, y = 0, rowHeight = 0;
    atlas.glyphs_.resize(codepoints.size());
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        Bitmap& b = bitmaps[i];
        b.pixels = stbtt_GetGlyphSDF(&info, scale, glyphs[i], kPadding, kOnEdge, kPerTexel, &b.w,
                                     &b.h, &b.xoff, &b.yoff);
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, glyphs[i], &advance, &lsb);
        Glyph& g = atlas.glyphs_[i];
        // Stored before the blank test, so that a space still moves the pen.
        g.advance = advance * scale;
        if (!b.pixels) continue;  // a blank glyph such as the space
        // Starts a new row below the tallest glyph of this one. The spare texel between rows and
        // between neighbours keeps filtered sampling from picking up the next glyph.
        if (x + b.w > kAtlasWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        g.left = static_cast<float>(b.xoff);
        // The rasteriser measures y downwards from the baseline, the layout upwards: an offset of
        // -30 becomes a top of 30.
        g.top = static_cast<float>(-b.yoff);
        g.width = static_cast<float>(b.w);
        g.height = static_cast<float>(b.h);
        x += b.w + 1;
        rowHeight = std::max(rowHeight, b.h);
    }
    atlas.width_ = kAtlasWidth;
    // Grows to the smallest power of two that holds the last row: 145 texels in use give 256.
    int height = 1;
    while (height < y + rowHeight) height *= 2;
    atlas.height_ = height;
    atlas.pixels_.assign(static_cast<std::size_t>(atlas.width_ * atlas.height_), 0);
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        Bitmap& b = bitmaps[i];
        if (!b.pixels) continue;
        const Glyph& g = atlas.glyphs_[i];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels + row * b.w, b.w,
                        atlas.pixels_.begin() + (g.y + row) * atlas.width_ + g.x);
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    // The question mark replaces characters the atlas lacks, so without a drawable one they would
    // vanish from the text.
    if (atlas.glyphs_['?' - 32].width <= 0) font.Fail("it has no question mark to draw");

    // The kerning of every pair of the atlas's glyphs, read once: layout reads the table only.
    const std::size_t count = glyphs.size();
    // Square table, first glyph by row: 100 glyphs take 10000 entries. Reading it here means
    // layout needs neither the font nor its checks.
    atlas.kerning_.resize(count * count);
    for (std::size_t a = 0; a < count; ++a)
        for (std::size_t b = 0; b < count; ++b)
            atlas.kerning_[a * count + b] =
                static_cast<std::int16_t>(font.Kerning(glyphs[a], glyphs[b]));
    return atlas;
}

float TextAtlas::SdfSpread() const {
    // 128 / 25.6 gives 5 texels, the width of the padding.
    return 128.0f / kPerTexel;
}

float TextAtlas::Ascent(float pixelSize) const {
    return ascent_ * pixelSize;
}

float TextAtlas::Descent(float pixelSize) const {
    return descent_ * pixelSize;
}

// 'A' (65) is slot 33, the second extra sign held is slot 96, and anything unknown gets the
// question mark's slot 31. The result is always a valid index into glyphs_.
std::size_t TextAtlas::SlotFor(std::uint32_t codepoint) const {
    if (codepoint >= 32 && codepoint < 127) return codepoint - 32;
    for (std::size_t i = 0; i < extraCodepoints_.size(); ++i)
        if (extraCodepoints_[i] == codepoint) return 95 + i;
    return '?' - 32;
}

const TextAtlas::Glyph& TextAtlas::GlyphFor(std::uint32_t codepoint) const {
    return glyphs_[SlotFor(codepoint)];
}

float TextAtlas::Kerning(std::uint32_t a, std::uint32_t b, float pixelSize) const {
    const int k = kerning_[SlotFor(a) * glyphs_.size() + SlotFor(b)];
    // Font units to pixels: -60 units in a font 2400 units high, at text size 40, is -1 pixel.
    return k == 0 ? 0.0f : k * (pixelSize / unitsHigh_);
}

// Moves `at` past what it consumed, so calling it until it returns 0 walks the whole text. A zero
// byte in the text reads as the end too.
std::uint32_t TextAtlas::Next(std::string_view text, std::size_t& at) {
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '<') {
            // A tag runs to the next '>'; a '<' without one is a character of its own.
            const std::size_t close = text.find('>', at);
            if (close != std::string_view::npos) {
                // Everything up to the '>' is skipped, line breaks included: "a <b> c" loses its
                // middle, while "a < b" keeps the sign.
                at = close + 1;
                continue;
            }
        }
        if (c < 0x80) {
            ++at;
            if (c == '\r') continue;
            return c;
        }
        // UTF-8: the length from the lead byte; a broken sequence reads as one "?".
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Keeps the payload bits of the lead byte; each following byte adds six. E2 80 A2 goes 2,
        // 0x80, 0x2022, the bullet.
        std::uint32_t cp = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        // Catches a continuation byte with no lead and a sequence cut off by the end of the text,
        // before any byte beyond it is read.
        if (length == 1 || at + static_cast<std::size_t>(length) > text.size()) {
            ++at;
            return '?';
        }
        for (int k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                // Passes the lead byte only, so decoding resumes at the very next byte and a valid
                // character there is not lost.
                ++at;
                return '?';
            }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        at += static_cast<std::size_t>(length);
        return cp;
    }
    return 0;
}

// Adds advances and kerning in the same way LayoutCentered moves its pen; the two must stay in
// step or centred lines drift.
float TextAtlas::LineWidth(std::string_view text, std::size_t from, float pixelSize,
                           std::size_t* next) const {
    const float scale = pixelSize / kBakeSize;
    float width = 0;
    std::uint32_t previous = 0;
    std::size_t i = from;
    *next = std::string_view::npos;
    for (;;) {
        const std::uint32_t cp = Next(text, i);
        if (cp == 0) break;
        if (cp == '\n') {
            *next = i;
            break;
        }
        // `previous` is 0 at the start of a line, so no kerning carries over from the line before.
        if (previous) width += Kerning(previous, cp, pixelSize);
        width += GlyphFor(cp).advance * scale;
        previous = cp;
    }
    return width;
}

// Counts at least one line: empty text is one line of width 0, and "a\n" is two, the second one
// empty.
float TextAtlas::Measure(std::string_view text, float pixelSize, int* lines) const {
    float widest = 0;
    int count = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t next = 0;
        widest = std::max(widest, LineWidth(text, at, pixelSize, &next));
        ++count;
        if (next == std::string_view::npos) break;
        at = next;
    }
    if (lines) *lines = count;
    return widest;
}

// The quad covers the padding too, which leaves room for outlines outside the glyph's edge.
GlyphQuad TextAtlas::Place(const Glyph& g, Vector2 pen, float scale) const {
    GlyphQuad q;
    q.min = {pen.x + g.left * scale, pen.y + (g.top - g.height) * scale};
    q.max = {pen.x + (g.left + g.width) * scale, pen.y + g.top * scale};
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Atlas rows run downwards, so the bottom corner has the larger v: a glyph at row 64, 32 high,
    // in an atlas of 256 has v 0.375 at min and 0.25 at max.
    q.uvMin = {g.x / w, (g.y + g.height) / h};
    q.uvMax = {(g.x + g.width) / w, g.y / h};
    return q;
}

}  // namespace duorun::front
