// The checked font reads the character map and the kerning itself, with every read bounded; on a
// sound font it must find what the rasteriser finds. Fonts are made here from the shipped one
// with one table replaced: a character map of each format the rasteriser reads, a kern table,
// and pair positioning of both formats over coverage and class tables of both formats, each
// large enough that the searches through them take several steps.
#include <gtest/gtest.h>

#include <stb/stb_truetype.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "front/front_error.h"
#include "front/text_atlas.h"
#include "front/text_atlas_font.h"
#include "host/core/input_file.h"

namespace duorun::front {
namespace {

using Bytes = std::vector<unsigned char>;
using Tables = std::map<std::string, Bytes>;

// Big-endian writing, as the font's tables are laid out.
struct Writer {
    Bytes b;
    Writer& U16(std::uint32_t v) {
        b.push_back(static_cast<unsigned char>(v >> 8));
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Writer& U32(std::uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    Writer& Add(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    std::size_t Size() const { return b.size(); }
    void Set16(std::size_t at, std::uint32_t v) {
        b[at] = static_cast<unsigned char>(v >> 8);
        b[at + 1] = static_cast<unsigned char>(v);
    }
};

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

Tables ShippedTables() {
    const InputFile file = ReadInputFile(DUORUN_FONT_FILE, TextAtlas::kMaxFontFileBytes);
    EXPECT_TRUE(file.Ok()) << file.error;
    const Bytes b(file.bytes.begin(), file.bytes.end());
    Tables tables;
    const std::size_t count = std::size_t{b[4]} << 8 | b[5];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        const std::size_t offset = Get32(b, record + 8), length = Get32(b, record + 12);
        tables[std::string(reinterpret_cast<const char*>(&b[record]), 4)] =
            Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset),
                  b.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    return tables;
}

// A font file of the tables, in tag order, each starting on four bytes.
Bytes FontOf(const Tables& tables) {
    Writer w;
    w.U32(0x00010000).U16(static_cast<std::uint32_t>(tables.size())).U16(0).U16(0).U16(0);
    std::size_t offset = 12 + 16 * tables.size();
    for (const auto& [tag, bytes] : tables) {
        w.Add(Bytes(tag.begin(), tag.end())).U32(0).U32(static_cast<std::uint32_t>(offset));
        w.U32(static_cast<std::uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) & ~std::size_t{3};
    }
    for (const auto& [tag, bytes] : tables) {
        w.Add(bytes);
        while (w.Size() % 4) w.b.push_back(0);
    }
    return w.b;
}

// A cmap table of one Windows record pointing at `map`.
Bytes CharacterMap(std::uint32_t encoding, const Bytes& map) {
    return Writer{}.U16(0).U16(1).U16(3).U16(encoding).U32(12).Add(map).b;
}

Bytes Format0() {
    Writer w;
    w.U16(0).U16(262).U16(0);
    for (int c = 0; c < 256; ++c) w.b.push_back(static_cast<unsigned char>(c % 7 == 0 ? 0 : c));
    return w.b;
}

Bytes Format6() {
    Writer w;
    w.U16(6).U16(10 + 2 * 300).U16(0).U16(0x0400).U16(300);
    for (std::uint32_t i = 0; i < 300; ++i) w.U16(i % 5 == 1 ? 0 : 1000 + 3 * i);
    return w.b;
}

// Segments by delta and by the glyph array (with holes), then the closing 0xFFFF segment. The
// rasteriser adds no delta to a glyph from the array, where the format says to add it: only
// with `arrayDelta` does an array segment (0xA0..0xFF) have one.
Bytes Format4(std::uint32_t arrayDelta = 0) {
    struct Segment {
        std::uint32_t start, end, delta;
        bool array;
    };
    const std::vector<Segment> segments = {
        {0x20, 0x7E, 0x10000 - 29, false},
        {0xA0, 0xFF, arrayDelta, true},
        {0x100, 0x17F, 7, false},
        {0x391, 0x3A9, 0, true},
        {0x400, 0x44F, 900, false},
        {0x2000, 0x2030, 0, true},
        {0x2190, 0x2199, 0x10000 - 0x2000, false},
        {0xE000, 0xE010, 0, true},
        {0xFFFF, 0xFFFF, 6, false}};  // U+FFFF itself maps to glyph 5
    const std::uint32_t n = static_cast<std::uint32_t>(segments.size());
    std::uint32_t range = 1;
    while (range * 2 <= n) range *= 2;
    std::uint32_t selector = 0;
    while ((1u << selector) < range) ++selector;
    Writer w;
    w.U16(4).U16(0).U16(0).U16(2 * n).U16(2 * range).U16(selector).U16(2 * n - 2 * range);
    for (const Segment& s : segments) w.U16(s.end);
    w.U16(0);
    for (const Segment& s : segments) w.U16(s.start);
    for (const Segment& s : segments) w.U16(s.delta);
    // each array segment's offset runs from its own range word to its first glyph
    std::vector<std::uint32_t> glyphs;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Segment& s = segments[i];
        if (!s.array) {
            w.U16(0);
            continue;
        }
        w.U16(2 * (n - i) + 2 * static_cast<std::uint32_t>(glyphs.size()));
        for (std::uint32_t c = s.start; c <= s.end; ++c)
            glyphs.push_back(c % 3 == 0 ? 0 : 2 * c % 3000 + 1);
    }
    for (std::uint32_t g : glyphs) w.U16(g);
    w.Set16(2, static_cast<std::uint32_t>(w.Size()));
    return w.b;
}

// Groups of consecutive code points, some beyond the basic plane, one of glyphs the font does
// not have.
Bytes Format12(std::uint32_t format) {
    const std::uint32_t groups[][3] = {
        {0x20, 0x7E, 3},         {0xC0, 0x17F, 200},       {0x370, 0x3FF, 500},
        {0x1000, 0x1010, 900},   {0x2000, 0x206F, 1200},   {0x3000, 0x3003, 1400},
        {0x5000, 0x5010, 60000}, {0x10000, 0x1007F, 1500}, {0x1F300, 0x1F3FF, 1700}};
    Writer w;
    const std::uint32_t n = sizeof(groups) / sizeof(groups[0]);
    w.U16(format).U16(0).U32(16 + 12 * n).U32(0).U32(n);
    for (const auto& g : groups) w.U32(g[0]).U32(g[1]).U32(g[2]);
    return w.b;
}

// Pair positioning with a value of each pair's advance only: the shape the rasteriser reads.
struct PairKerning {
    int first, second, value;
};

Bytes Coverage(int format, const std::vector<int>& glyphs) {
    Writer w;
    if (format == 1) {
        w.U16(1).U16(static_cast<std::uint32_t>(glyphs.size()));
        for (int g : glyphs) w.U16(static_cast<std::uint32_t>(g));
        return w.b;
    }
    // ranges of consecutive glyphs
    std::vector<std::array<int, 3>> ranges;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (!ranges.empty() && ranges.back()[1] + 1 == glyphs[i])
            ranges.back()[1] = glyphs[i];
        else
            ranges.push_back({glyphs[i], glyphs[i], static_cast<int>(i)});
    }
    w.U16(2).U16(static_cast<std::uint32_t>(ranges.size()));
    for (const auto& r : ranges)
        w.U16(static_cast<std::uint32_t>(r[0]))
            .U16(static_cast<std::uint32_t>(r[1]))
            .U16(static_cast<std::uint32_t>(r[2]));
    return w.b;
}

// Pair sets: for each first glyph (ascending) its second glyphs (ascending) and values.
// `value1` and `value2`: the value formats; the rasteriser reads only an advance of the first.
Bytes PairPosFormat1(int coverageFormat, const std::vector<PairKerning>& pairs,
                     std::uint32_t value1 = 4, std::uint32_t value2 = 0) {
    std::map<int, std::vector<PairKerning>> sets;
    for (const PairKerning& p : pairs) sets[p.first].push_back(p);
    std::vector<int> firsts;
    for (const auto& [first, set] : sets) firsts.push_back(first);
    const Bytes coverage = Coverage(coverageFormat, firsts);
    Writer w;
    const std::uint32_t head = 10 + 2 * static_cast<std::uint32_t>(sets.size());
    w.U16(1).U16(head).U16(value1).U16(value2).U16(static_cast<std::uint32_t>(sets.size()));
    std::uint32_t at = head + static_cast<std::uint32_t>(coverage.size());
    for (const auto& [first, set] : sets) {
        w.U16(at);
        at += 2 + 4 * static_cast<std::uint32_t>(set.size());
    }
    w.Add(coverage);
    for (const auto& [first, set] : sets) {
        w.U16(static_cast<std::uint32_t>(set.size()));
        for (const PairKerning& p : set)
            w.U16(static_cast<std::uint32_t>(p.second)).U16(static_cast<std::uint16_t>(p.value));
    }
    return w.b;
}

// Class tables: format 1 lists a class per glyph from a start, format 2 gives ranges.
struct ClassRange {
    int from, to, cls;
};
Bytes ClassDef(int format, const std::vector<ClassRange>& ranges) {
    Writer w;
    if (format == 2) {
        w.U16(2).U16(static_cast<std::uint32_t>(ranges.size()));
        for (const ClassRange& r : ranges)
            w.U16(static_cast<std::uint32_t>(r.from))
                .U16(static_cast<std::uint32_t>(r.to))
                .U16(static_cast<std::uint32_t>(r.cls));
        return w.b;
    }
    const int start = ranges.front().from, end = ranges.back().to;
    w.U16(1)
        .U16(static_cast<std::uint32_t>(start))
        .U16(static_cast<std::uint32_t>(end - start + 1));
    for (int g = start; g <= end; ++g) {
        int cls = 0;
        for (const ClassRange& r : ranges)
            if (g >= r.from && g <= r.to) cls = r.cls;
        w.U16(static_cast<std::uint32_t>(cls));
    }
    return w.b;
}

Bytes PairPosFormat2(int coverageFormat, int class1Format, int class2Format,
                     std::uint32_t value1 = 4, std::uint32_t value2 = 0) {
    std::vector<int> covered;
    for (int g = 41; g <= 50; ++g) covered.push_back(g);
    for (int g = 55; g <= 70; ++g) covered.push_back(g);
    // classes 4 (first) and 5 (second) are beyond the counts: such pairs have no kerning
    const std::vector<ClassRange> classes1 = {
        {41, 44, 1}, {45, 50, 2}, {55, 58, 3}, {59, 60, 4}, {61, 70, 1}};
    const std::vector<ClassRange> classes2 = {{3, 9, 1},   {12, 20, 2}, {25, 25, 3},
                                              {30, 48, 4}, {52, 66, 2}, {70, 75, 5}};
    constexpr int kClass1 = 4, kClass2 = 5;
    const Bytes coverage = Coverage(coverageFormat, covered);
    const Bytes def1 = ClassDef(class1Format, classes1), def2 = ClassDef(class2Format, classes2);
    const std::uint32_t head = 16 + 2 * kClass1 * kClass2;
    Writer w;
    w.U16(2).U16(head).U16(value1).U16(value2);
    w.U16(head + static_cast<std::uint32_t>(coverage.size()));
    w.U16(head + static_cast<std::uint32_t>(coverage.size() + def1.size()));
    w.U16(kClass1).U16(kClass2);
    for (int a = 0; a < kClass1; ++a)
        for (int b = 0; b < kClass2; ++b) w.U16(static_cast<std::uint16_t>(-40 + 7 * a + 11 * b));
    return w.Add(coverage).Add(def1).Add(def2).b;
}

// A lookup list: a single-adjustment lookup (not read: its subtable is laid out as pair
// positioning, but of other pairs), then the pair lookup of the subtables.
Bytes Gpos(const std::vector<Bytes>& subtables) {
    std::vector<PairKerning> decoy;
    for (int first = 0; first < 80; ++first)
        for (int second = 0; second < 80; second += 7) decoy.push_back({first, second, 99});
    Writer single;
    single.U16(1).U16(0).U16(1).U16(8).Add(PairPosFormat1(1, decoy));
    Writer pair;
    pair.U16(2).U16(0).U16(static_cast<std::uint32_t>(subtables.size()));
    std::uint32_t at = 6 + 2 * static_cast<std::uint32_t>(subtables.size());
    for (const Bytes& s : subtables) {
        pair.U16(at);
        at += static_cast<std::uint32_t>(s.size());
    }
    for (const Bytes& s : subtables) pair.Add(s);
    Writer w;
    w.U16(1).U16(0).U16(0).U16(0).U16(10);
    w.U16(2).U16(6).U16(6 + static_cast<std::uint32_t>(single.Size()));
    return w.Add(single.b).Add(pair.b).b;
}

// The table with its script list's offset (after the version) set to `offset`.
Bytes ScriptListAt(Bytes gpos, std::uint32_t offset) {
    gpos[4] = static_cast<unsigned char>(offset >> 8);
    gpos[5] = static_cast<unsigned char>(offset);
    return gpos;
}

std::vector<PairKerning> SomePairs() {
    std::vector<PairKerning> pairs;
    // glyph 3 is the shipped font's space, first in the atlas
    std::vector<int> firsts = {3};
    for (int first = 10; first <= 40; first += 2) firsts.push_back(first);
    for (int first : firsts)
        for (int second : {3, 5, 9, 14, 20, 27, 33, 47, 52, 60, 71})
            if ((first + second) % 3 != 0) pairs.push_back({first, second, first - 2 * second});
    return pairs;
}

Bytes Kern(const std::vector<PairKerning>& pairs) {
    Writer w;
    const std::uint32_t n = static_cast<std::uint32_t>(pairs.size());
    w.U16(0).U16(1).U16(0).U16(14 + 6 * n).U16(1).U16(n).U16(0).U16(0).U16(0);
    for (const PairKerning& p : pairs)
        w.U16(static_cast<std::uint32_t>(p.first))
            .U16(static_cast<std::uint32_t>(p.second))
            .U16(static_cast<std::uint16_t>(p.value));
    return w.b;
}

TEST(CheckedFont, EveryCharacterMapFormatFindsTheRasterisersGlyphs) {
    const struct {
        const char* what;
        std::uint32_t encoding;
        Bytes map;
    } cases[] = {
        {"format 0", 1, Format0()},      {"format 4", 1, Format4()},
        {"format 6", 1, Format6()},      {"format 12", 10, Format12(12)},
        {"format 13", 10, Format12(13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tables tables = ShippedTables();
        tables["cmap"] = CharacterMap(c.encoding, c.map);
        const Bytes bytes = FontOf(tables);
        CheckedFont font(bytes, c.what);
        stbtt_fontinfo info{};
        ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), 0));
        int differ = 0, found = 0;
        for (std::uint32_t cp = 0; cp < 0x20000; ++cp) {
            const int glyph = font.GlyphIndex(cp);
            // a glyph the font does not have is no glyph (the rasteriser gives its number)
            const int theirs = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            differ += glyph != (theirs < font.GlyphCount() ? theirs : 0);
            found += glyph != 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(found, 30) << "the map gives glyphs";
    }

    // A glyph of the array is moved by the segment's delta; a hole in it stays no glyph.
    Tables tables = ShippedTables();
    tables["cmap"] = CharacterMap(1, Format4(40));
    const Bytes bytes = FontOf(tables);
    const CheckedFont font(bytes, "format 4 with a delta");
    EXPECT_EQ(font.GlyphIndex(0xA1), 2 * 0xA1 + 1 + 40);
    EXPECT_EQ(font.GlyphIndex(0xA2), 0);
}

TEST(CheckedFont, KerningOfEveryTableShapeIsTheRasterisersKerning) {
    const std::vector<PairKerning> pairs = SomePairs();
    const struct {
        const char* what;
        const char* tag;
        Bytes table;
    } cases[] = {
        {"a kern table", "kern", Kern(pairs)},
        {"pairs over a list of glyphs, then classes over ranges", "GPOS",
         Gpos({PairPosFormat1(1, pairs), PairPosFormat2(2, 1, 2)})},
        {"pairs over ranges of glyphs, then classes listed per glyph", "GPOS",
         Gpos({PairPosFormat1(2, pairs), PairPosFormat2(1, 2, 1)})},
        // the first subtable that covers a glyph decides, even when it is of values not read
        {"pairs and classes of other value formats before the pairs read", "GPOS",
         Gpos({PairPosFormat1(1, {{10, 3, 5}, {12, 5, 7}}, 5, 0),
               PairPosFormat1(1, {{14, 3, 5}, {16, 5, 7}}, 4, 4), PairPosFormat2(2, 1, 2, 1, 0),
               PairPosFormat2(2, 1, 2, 4, 1), PairPosFormat1(1, pairs)})},
        // the header's version is read, not the place of the script list after it
        {"pairs behind a script list far into the table", "GPOS",
         ScriptListAt(Gpos({PairPosFormat1(1, pairs)}), 0x0120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tables tables = ShippedTables();
        tables.erase("GPOS");
        tables.erase("kern");
        tables[c.tag] = c.table;
        const Bytes bytes = FontOf(tables);
        CheckedFont font(bytes, c.what);
        stbtt_fontinfo info{};
        ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), 0));
        int differ = 0, kerned = 0;
        for (int a = 0; a < 80; ++a)
            for (int b = 0; b < 80; ++b) {
                const int k = font.Kerning(a, b);
                differ += k != stbtt_GetGlyphKernAdvance(&info, a, b);
                kerned += k != 0;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(kerned, 60);

        // and the atlas lays text out with it: a pair is as wide as its letters and their kerning
        const TextAtlas atlas = TextAtlas::FromBytes(bytes, c.what);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        const float perUnit = 40.0f / static_cast<float>(ascent - descent);
        int wrong = 0, laidKerned = 0;
        for (char a = 32; a < 127; ++a)
            for (char b = 32; b < 127; ++b) {
                if (a == '<' && b == '>') continue;  // a tag, not text
                const std::string pair{a, b};
                const float k =
                    static_cast<float>(font.Kerning(font.GlyphIndex(a), font.GlyphIndex(b)));
                const float kerning = atlas.Measure(pair, 40) -
                                      atlas.Measure(pair.substr(0, 1), 40) -
                                      atlas.Measure(pair.substr(1), 40);
                wrong += std::fabs(kerning - k * perUnit) > 1e-3f;
                laidKerned += k != 0;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(laidKerned, 10);
    }
}

// A collection is read as its first font, however many it claims; one of none is refused. A
// line one font unit high is still a height. A glyph number beyond the font is refused.
TEST(CheckedFont, ACollectionIsItsFirstFontAndALineOfOneUnitIsAHeight) {
    const InputFile file =
        ReadInputFile(std::string(DUORUN_SOURCE_DIR) + "/fuzz/corpus/font/collection.ttc", 1 << 20);
    ASSERT_TRUE(file.Ok()) << file.error;
    Bytes collection(file.bytes.begin(), file.bytes.end());
    const auto fonts = [&](std::uint32_t count) {
        Bytes b = collection;
        for (int k = 0; k < 4; ++k) b[8 + k] = static_cast<unsigned char>(count >> (24 - 8 * k));
        return b;
    };
    const Bytes many = fonts(0x01000000);
    EXPECT_NO_THROW(CheckedFont(many, "many fonts"));
    const Bytes none = fonts(0);
    try {
        CheckedFont font(none, "no fonts");
        ADD_FAILURE() << "loaded";
    } catch (const FrontError& e) {
        EXPECT_NE(std::string(e.what()).find("a font collection without fonts"), std::string::npos);
    }

    Tables tables = ShippedTables();
    Bytes& hhea = tables["hhea"];
    // descent (at +6) one unit below the ascent (at +4)
    const std::uint32_t ascent = std::uint32_t{hhea[4]} << 8 | hhea[5];
    hhea[6] = static_cast<unsigned char>((ascent - 1) >> 8);
    hhea[7] = static_cast<unsigned char>(ascent - 1);
    const Bytes thin = FontOf(tables);
    CheckedFont font(thin, "one unit high");
    // fewer long metrics than glyphs: the rest have their left side only
    tables = ShippedTables();
    Bytes& hhea2 = tables["hhea"];
    const std::uint32_t longMetrics = (std::uint32_t{hhea2[34]} << 8 | hhea2[35]) - 100;
    hhea2[34] = static_cast<unsigned char>(longMetrics >> 8);
    hhea2[35] = static_cast<unsigned char>(longMetrics);
    const Bytes shortMetrics = FontOf(tables);
    EXPECT_NO_THROW(CheckedFont(shortMetrics, "fewer long metrics"));
    // and only its own glyphs are checked
    EXPECT_NO_THROW(font.CheckGlyph(font.GlyphCount() - 1));
    EXPECT_THROW(font.CheckGlyph(font.GlyphCount()), FrontError);
    EXPECT_THROW(font.CheckGlyph(-1), FrontError);
}

// Lines of text lie the font's height and its line gap apart (a gap of 300 units is given to
// the shipped font, which has none).
TEST(TextAtlas, LinesLieTheFontsHeightAndLineGapApart) {
    Tables tables = ShippedTables();
    Bytes& hhea = tables["hhea"];
    hhea[8] = 300 >> 8;
    hhea[9] = 300 & 0xFF;
    const auto s16 = [&](std::size_t at) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(hhea[at] << 8 | hhea[at + 1]));
    };
    const float height = static_cast<float>(s16(4) - s16(6));
    const TextAtlas atlas = TextAtlas::FromBytes(FontOf(tables), "a line gap");
    std::vector<GlyphQuad> quads;
    atlas.LayoutCentered("A\nA", 40, {0, 0}, [&](const GlyphQuad& q) { quads.push_back(q); });
    ASSERT_EQ(quads.size(), 2u);
    const float apart = (height + 300.0f) / height * 40.0f;
    EXPECT_NEAR(quads[0].min.y - quads[1].min.y, apart, 1e-3f);
    EXPECT_NEAR(atlas.LineHeight(40), apart, 1e-3f);
}

// A character map the cmap table ends inside: a code point whose entry lies beyond the table is
// refused, never read from what follows the table.
TEST(CheckedFont, ACharacterMapCutShortIsNotReadBeyondItsTable) {
    Tables tables = ShippedTables();
    Bytes map = Format0();
    map.resize(6 + 100);  // the header still claims all 256 entries
    tables["cmap"] = CharacterMap(1, map);
    const Bytes bytes = FontOf(tables);
    const CheckedFont font(bytes, "cut short");
    EXPECT_EQ(font.GlyphIndex(99), 99);
    EXPECT_THROW(font.GlyphIndex(100), FrontError);
}

// Kerning is read for every pair of the atlas's glyphs; a lookup list of 65535 lookups (none of
// them pair positioning), or one pair lookup of 65535 subtables (none covering the glyph), would
// take minutes, and is refused within the reads allowed.
TEST(CheckedFont, KerningThatTakesTooLongToReadIsRefused) {
    Writer lookups;
    lookups.U16(1).U16(0).U16(0).U16(0).U16(10).U16(0xFFFF);
    // every lookup is the list itself, whose first word (65535) is no lookup type read
    for (int i = 0; i < 0xFFFF; ++i) lookups.U16(0);
    Writer subtables;
    subtables.U16(1).U16(0).U16(0).U16(0).U16(10).U16(1).U16(4);
    subtables.U16(2).U16(0).U16(0xFFFF);
    // every subtable is the lookup itself: a coverage of ranges (2) whose count (the flags, 0)
    // covers no glyph
    for (int i = 0; i < 0xFFFF; ++i) subtables.U16(0);
    for (const Bytes& gpos : {lookups.b, subtables.b}) {
        Tables tables = ShippedTables();
        tables["GPOS"] = gpos;
        try {
            TextAtlas::FromBytes(FontOf(tables), "slow kerning");
            ADD_FAILURE() << "loaded";
        } catch (const FrontError& e) {
            EXPECT_NE(std::string(e.what()).find("its kerning tables take too long to read"),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace duorun::front
