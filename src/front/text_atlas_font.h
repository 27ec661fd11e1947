// CheckedFont: a TrueType font file checked before the rasteriser reads it. The rasteriser
// (stb_truetype) trusts every offset, length and count in the file; a font is outside input, so
// everything it will read is checked here first: the table directory, the tables it needs and
// their sizes, the glyph locations, the outline of every glyph drawn (and of the glyphs it is
// made of), and the size of what it will draw. The character map and the kerning are read here
// too, with every read bounded, and the rasteriser is only ever given glyphs checked here.
//
// Limits, beyond what a sound file already implies: outlines only as TrueType quadratic curves
// (a font with only CFF outlines is refused), components nested at most kMaxComponentDepth
// deep, at most kMaxGlyphPoints points in a glyph (its components counted), a glyph's distance
// field at most kMaxGlyphPixels pixels a side at the bake size, a bounded amount of work for all
// the distance fields, and a bounded amount of work for the kerning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace duorun::front {

class CheckedFont {
public:
    static constexpr int kMaxComponentDepth = 8;
    static constexpr int kMaxGlyphPoints = 4096;
    // a side of a glyph's distance field, its padding counted (the atlas's width)
    static constexpr int kMaxGlyphPixels = 512;
    // reads of the kerning tables allowed for one atlas
    static constexpr long kMaxKerningReads = 40'000'000;

    // Checks the file's directory and the tables every glyph needs. Throws FrontError naming
    // `name` and what is wrong.
    CheckedFont(const std::vector<unsigned char>& bytes, std::string name);

    // Where the font starts in the file (the first font of a collection).
    int Offset() const { return static_cast<int>(start_); }
    int GlyphCount() const { return glyphs_; }
    // The glyph of a code point / 0 when the font has none.
    int GlyphIndex(std::uint32_t codepoint) const;
    // Checks the outline of `glyph` and of the glyphs it is made of; throws FrontError when any
    // would make the rasteriser read outside the file or beyond the limits.
    void CheckGlyph(int glyph);
    // The kerning between two glyphs in font units, as the rasteriser would read it (the pair
    // positioning of the GPOS table when there is one, else the first kern table).
    int Kerning(int first, int second);

    // Throws FrontError naming the file and `why`.
    [[noreturn]] void Fail(const std::string& why) const;

private:
    struct Table {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool Present() const { return length > 0; }
        std::size_t End() const { return offset + length; }
    };
    struct Outline {
        // 0: not yet checked, 1: being checked, 2: checked
        int state = 0;
        int points = 0;
        // the largest coordinate magnitude of its points
        double reach = 0;
    };

    // Bounded reads: within the file / within [from, to).
    std::uint32_t U8(std::size_t at, std::size_t end) const;
    std::uint32_t U16(std::size_t at, std::size_t end) const;
    std::int32_t S16(std::size_t at, std::size_t end) const;
    std::uint32_t U32(std::size_t at, std::size_t end) const;

    Table Find(std::uint32_t tag) const;
    void CheckCharacterMap();
    const Outline& CheckOutline(int glyph, int depth);
    int GposKerning(int first, int second);
    int KernKerning(int first, int second);
    int CoverageIndex(std::size_t table, int glyph, std::size_t end);
    int GlyphClass(std::size_t table, int glyph, std::size_t end);
    void Spend(long reads);

    const std::vector<unsigned char>& bytes_;
    std::string name_;
    std::size_t start_ = 0;
    std::size_t tableCount_ = 0;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_, kern_, gpos_;
    int glyphs_ = 0;
    int locaFormat_ = 0;
    // the character map subtable the rasteriser would pick
    std::size_t map_ = 0;
    std::uint32_t mapFormat_ = 0;
    std::vector<Outline> outlines_;
    long kerningReads_ = 0;
};

}  // namespace duorun::front
