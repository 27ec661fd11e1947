// The font of the UI's text is outside input: a damaged or hostile font file is refused in one
// line before the rasteriser reads any of it, and what is not a regular file is never read.
// The damaged fonts are made here from the shipped one.
#include <gtest/gtest.h>

#include <stb/stb_truetype.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "front/front_error.h"
#include "front/text_atlas.h"
#include "front/text_atlas_font.h"
#include "host/core/input_file.h"

namespace duorun::front {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes ShippedFont() {
    const InputFile file = ReadInputFile(DUORUN_FONT_FILE, TextAtlas::kMaxFontFileBytes);
    EXPECT_TRUE(file.Ok()) << file.error;
    return Bytes(file.bytes.begin(), file.bytes.end());
}

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
std::uint32_t Get16(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 8 | b[at + 1];
}
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v >> 16);
    Put16(b, at + 2, v & 0xFFFF);
}

// The directory record of a table: its offset and length are at +8 and +12.
std::size_t Record(const Bytes& b, const char* tag) {
    const std::size_t count = Get16(b, 4);
    for (std::size_t i = 0; i < count; ++i)
        if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
std::size_t TableAt(const Bytes& b, const char* tag) {
    return Get32(b, Record(b, tag) + 8);
}

// The shipped font's glyph of a letter and where its outline starts (its locations are long).
struct GlyphPlace {
    int glyph;
    std::size_t loca;
    std::size_t outline;
};
GlyphPlace Place(const Bytes& b, char letter) {
    stbtt_fontinfo info{};
    EXPECT_TRUE(stbtt_InitFont(&info, b.data(), 0));
    const int glyph = stbtt_FindGlyphIndex(&info, letter);
    const std::size_t loca = TableAt(b, "loca") + 4 * static_cast<std::size_t>(glyph);
    return {glyph, loca, TableAt(b, "glyf") + Get32(b, loca)};
}

// On the shipped font the checked reading gives what the rasteriser's own reading gives: every
// code point's glyph, and the kerning of the atlas's letters.
TEST(CheckedFont, ReadsTheShippedFontAsTheRasteriserDoes) {
    const Bytes bytes = ShippedFont();
    CheckedFont font(bytes, "shipped");
    stbtt_fontinfo info{};
    ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), font.Offset()));
    int differ = 0;
    for (std::uint32_t c = 0; c < 0x30000; ++c)
        differ += font.GlyphIndex(c) != stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    EXPECT_EQ(differ, 0);
    int kerned = 0;
    for (int a = 32; a < 127; ++a)
        for (int b = 32; b < 127; ++b) {
            const int ga = font.GlyphIndex(a), gb = font.GlyphIndex(b);
            const int k = font.Kerning(ga, gb);
            ASSERT_EQ(k, stbtt_GetGlyphKernAdvance(&info, ga, gb)) << char(a) << char(b);
            kerned += k != 0;
        }
    EXPECT_GT(kerned, 100) << "the shipped font kerns its letters";
    for (int g = 0; g < font.GlyphCount(); ++g) font.CheckGlyph(g);

    const TextAtlas atlas = TextAtlas::FromBytes(bytes, "shipped");
    EXPECT_LT(atlas.Measure("AV", 40), atlas.Measure("A", 40) + atlas.Measure("V", 40));
}

// Every font beside the shipped one (the DejaVu family) loads, and reads as the rasteriser reads
// it: the checks refuse no sound font of the kind the game is drawn with.
TEST(CheckedFont, TheFontsBesideTheShippedOneLoadAndReadAsTheRasteriserReadsThem) {
    int fonts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(DUORUN_FONT_FILE).parent_path())) {
        if (entry.path().extension() != ".ttf") continue;
        SCOPED_TRACE(entry.path().string());
        const InputFile file = ReadInputFile(entry.path(), TextAtlas::kMaxFontFileBytes);
        ASSERT_TRUE(file.Ok()) << file.error;
        const Bytes bytes(file.bytes.begin(), file.bytes.end());
        CheckedFont font(bytes, entry.path().string());
        stbtt_fontinfo info{};
        ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), font.Offset()));
        int differ = 0;
        for (std::uint32_t c = 0; c < 0x3000; ++c)
            differ += font.GlyphIndex(c) != stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        EXPECT_EQ(differ, 0);
        for (int a = 'A'; a <= 'z'; ++a)
            for (int b = 'A'; b <= 'z'; ++b) {
                const int ga = font.GlyphIndex(a), gb = font.GlyphIndex(b);
                ASSERT_EQ(font.Kerning(ga, gb), stbtt_GetGlyphKernAdvance(&info, ga, gb));
            }
        TextAtlas::FromBytes(bytes, entry.path().string());
        ++fonts;
    }
    EXPECT_GE(fonts, 1);
}

// The font harness's seeds (fuzz/make_font_seeds.py) are small fonts that load, each reaching a
// part of the checks: a composite glyph, character maps of format 4 and 12, a kern table, pair
// positioning of both formats, a collection. The checked reading agrees with the rasteriser's.
TEST(CheckedFont, TheFuzzSeedsAreSmallFontsThatLoadAndKern) {
    for (const char* name : {"kern_format4.ttf", "gpos_format12.ttf", "collection.ttc"}) {
        SCOPED_TRACE(name);
        const InputFile file =
            ReadInputFile(fs::path(DUORUN_SOURCE_DIR) / "fuzz/corpus/font" / name, 1 << 20);
        ASSERT_TRUE(file.Ok()) << file.error;
        const Bytes bytes(file.bytes.begin(), file.bytes.end());
        CheckedFont font(bytes, name);
        stbtt_fontinfo info{};
        ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), font.Offset()));
        for (std::uint32_t c = 0; c < 0x200; ++c)
            EXPECT_EQ(font.GlyphIndex(c), stbtt_FindGlyphIndex(&info, static_cast<int>(c))) << c;
        const int a = font.GlyphIndex('A'), v = font.GlyphIndex('V');
        EXPECT_NE(font.Kerning(a, v), 0);
        for (int g = 0; g < font.GlyphCount(); ++g)
            for (int h = 0; h < font.GlyphCount(); ++h)
                EXPECT_EQ(font.Kerning(g, h), stbtt_GetGlyphKernAdvance(&info, g, h));
        const TextAtlas atlas = TextAtlas::FromBytes(bytes, name);
        EXPECT_LT(atlas.Measure("AV", 40), atlas.Measure("A", 40) + atlas.Measure("V", 40));
        EXPECT_GT(atlas.Measure("B", 40), 0) << "the composite glyph";
    }
}

// Truncated and corrupted copies of the shipped font: each is refused with one line naming the
// file and what is wrong, and (under AddressSanitizer) nothing is read outside the file.
TEST(CheckedFont, DamagedFontsAreRefusedInOneLine) {
    const Bytes shipped = ShippedFont();
    const std::size_t tables = Get16(shipped, 4);
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
        // where what is wrong could be mistaken for another fault, the reason given
        const char* reason = nullptr;
    };
    // A composite 'A' of one part, 'V', moved by (dx, dy) words and scaled by about two
    // (`matrix`: by a two-by-two matrix, else by one scale).
    const auto movedAndScaled = [](std::uint32_t dx, std::uint32_t dy, bool matrix) {
        return [=](Bytes& b) {
            const GlyphPlace a = Place(b, 'A');
            Put16(b, a.outline, 0xFFFF);
            Put16(b, a.outline + 10, 2 | 1 | (matrix ? 128 : 8));
            Put16(b, a.outline + 12, static_cast<std::uint32_t>(Place(b, 'V').glyph));
            Put16(b, a.outline + 14, dx);
            Put16(b, a.outline + 16, dy);
            const std::uint32_t m[4] = {0x7FFF, 0, 0, 0x7FFF};
            for (int k = 0; k < (matrix ? 4 : 1); ++k) Put16(b, a.outline + 18 + 2 * k, m[k]);
        };
    };
    const auto truncate = [](std::size_t size) {
        return [size](Bytes& b) { b.resize(std::min(size, b.size())); };
    };
    const auto at = [](const char* tag, std::size_t offset, std::uint32_t value, bool wide) {
        return [=](Bytes& b) {
            const std::size_t where = TableAt(b, tag) + offset;
            wide ? Put32(b, where, value) : Put16(b, where, value);
        };
    };
    const std::vector<Damage> damages = {
        {"empty", truncate(0)},
        {"shorter than the offset table", truncate(11)},
        {"cut inside the directory", truncate(12 + 16 * tables - 5)},
        {"cut after the directory", truncate(12 + 16 * tables)},
        {"cut in half", truncate(shipped.size() / 2)},
        {"cut short of its last table", truncate(shipped.size() - 2)},
        {"no TrueType start", [](Bytes& b) { std::memcpy(b.data(), "OTTO", 4); }},
        {"a directory of 65535 tables", [](Bytes& b) { Put16(b, 4, 0xFFFF); }},
        {"the glyf table far beyond the file",
         [](Bytes& b) { Put32(b, Record(b, "glyf") + 8, 0xFFFFFFF0u); }},
        {"the glyf table too long", [](Bytes& b) { Put32(b, Record(b, "glyf") + 12, 0x7FFFFFFF); }},
        {"the hmtx table gone", [](Bytes& b) { std::memcpy(&b[Record(b, "hmtx")], "xxxx", 4); }},
        {"a location format of 5", at("head", 50, 5, false)},
        {"65535 glyphs", at("maxp", 4, 0xFFFF, false)},
        {"no glyphs", at("maxp", 4, 0, false)},
        {"no horizontal metrics", at("hhea", 34, 0, false)},
        {"more metrics than the table", at("hhea", 34, 0xFFFF, false)},
        {"no height",
         [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 4, Get16(b, TableAt(b, "hhea") + 6)); }},
        {"65535 character maps", at("cmap", 2, 0xFFFF, false)},
        // the last Unicode record (Windows, full repertoire) is the one read
        {"a character map far beyond", at("cmap", 4 + 8 * 4 + 4, 0x00FFFFFF, true)},
        {"the Unicode maps of an unknown format",
         [](Bytes& b) {
             const std::size_t cmap = TableAt(b, "cmap");
             Put16(b, cmap + 44, 2);
             Put16(b, cmap + 3130, 2);
         }},
        {"a character map of 32767 segments",
         [](Bytes& b) {
             const std::size_t cmap = TableAt(b, "cmap");
             Put16(b, cmap + 4 + 8 * 4, 1);  // the format 4 map is read instead of format 12
             Put16(b, cmap + 44 + 6, 0xFFFE);
         }},
        {"a glyph location beyond the glyf table",
         [](Bytes& b) { Put32(b, Place(b, 'A').loca + 4, Get32(b, Record(b, "glyf") + 12) + 64); }},
        {"a glyph location before the one before",
         [](Bytes& b) { Put32(b, Place(b, 'A').loca + 4, 0); }},
        {"a glyph of 32767 contours", [](Bytes& b) { Put16(b, Place(b, 'A').outline, 0x7FFF); }},
        {"contours out of order",
         [](Bytes& b) {
             const std::size_t g = Place(b, 'A').outline;
             Put16(b, g, 2);
             Put16(b, g + 10, 9);
             Put16(b, g + 12, 3);
         }},
        {"a glyph's box inside out",
         [](Bytes& b) {
             const std::size_t g = Place(b, 'A').outline;
             Put16(b, g + 2, 2000);
             Put16(b, g + 6, 10);
         }},
        {"a glyph's box wider than the atlas",
         [](Bytes& b) {
             const std::size_t g = Place(b, 'A').outline;
             Put16(b, g + 2, static_cast<std::uint16_t>(-30000));
             Put16(b, g + 6, 30000);
         }},
        {"points beyond the outline",
         [](Bytes& b) {
             const std::size_t g = Place(b, 'A').outline;
             const std::size_t contours = Get16(b, g);
             Put16(b, g + 10 + 2 * (contours - 1), 4000);
         }},
        {"a glyph made of itself",
         [](Bytes& b) {
             const GlyphPlace a = Place(b, 'A');
             Put16(b, a.outline, 0xFFFF);
             Put16(b, a.outline + 10, 2);  // placed by offsets given in bytes, the last part
             Put16(b, a.outline + 12, static_cast<std::uint32_t>(a.glyph));
         }},
        {"a glyph made of a glyph the font does not have",
         [](Bytes& b) {
             const GlyphPlace a = Place(b, 'A');
             Put16(b, a.outline, 0xFFFF);
             Put16(b, a.outline + 10, 2);
             Put16(b, a.outline + 12, 0xFFF0);
         }},
        {"a glyph part moved far and scaled up",
         [](Bytes& b) {
             const GlyphPlace a = Place(b, 'A');
             const GlyphPlace v = Place(b, 'V');
             Put16(b, a.outline, 0xFFFF);
             Put16(b, a.outline + 10, 2 | 1 | 8);  // offsets as words, one scale
             Put16(b, a.outline + 12, static_cast<std::uint32_t>(v.glyph));
             Put16(b, a.outline + 14, 30000);
             Put16(b, a.outline + 16, 0);
             Put16(b, a.outline + 18, 0x7FFF);  // almost twice as large
         }},
        {"the pair positions' lookups beyond the GPOS table", at("GPOS", 8, 0xFFF0, false)},
        // a part whose points land beyond 16 bits only once scaled
        {"a glyph part moved right and scaled up", movedAndScaled(16000, 0, false),
         "a glyph component is moved too far"},
        {"a glyph part moved up and scaled up", movedAndScaled(0, 16000, false),
         "a glyph component is moved too far"},
        {"a glyph part moved and scaled by a matrix", movedAndScaled(16000, 0, true),
         "a glyph component is moved too far"},
        {"a glyph part moved up and scaled by a matrix", movedAndScaled(0, 16000, true),
         "a glyph component is moved too far"},
        {"every printable glyph's box nearly as large as the atlas",
         [](Bytes& b) {
             for (char c = 33; c < 127; ++c) {
                 const std::size_t g = Place(b, c).outline;
                 Put16(b, g + 2, static_cast<std::uint16_t>(-14000));
                 Put16(b, g + 4, static_cast<std::uint16_t>(-14000));
                 Put16(b, g + 6, 14000);
                 Put16(b, g + 8, 14000);
             }
         },
         "its glyphs take too long to draw"},
        {"a start of no font kind", [](Bytes& b) { std::memcpy(b.data(), "wxyz", 4); },
         "it does not start as a TrueType font"},
        {"a question mark without an outline",
         [](Bytes& b) {
             // the next glyph starts where the question mark does, and reads as it
             const GlyphPlace q = Place(b, '?');
             Put32(b, q.loca + 4, Get32(b, q.loca));
         },
         "it has no question mark to draw"},
        {"two contours ending on the same point",
         [](Bytes& b) {
             const std::size_t g = Place(b, 'A').outline;
             Put16(b, g, 2);
             Put16(b, g + 10, 5);
             Put16(b, g + 12, 5);
         },
         "a glyph's contours are out of order"},
        {"a glyph made of the glyph one past the last",
         [](Bytes& b) {
             const GlyphPlace a = Place(b, 'A');
             Put16(b, a.outline, 0xFFFF);
             Put16(b, a.outline + 10, 2);
             Put16(b, a.outline + 12, Get16(b, TableAt(b, "maxp") + 4));
         },
         "a glyph component beyond its glyph count"},
        {"a glyph part placed by matching points",
         [](Bytes& b) {
             const GlyphPlace a = Place(b, 'A');
             Put16(b, a.outline, 0xFFFF);
             Put16(b, a.outline + 10, 1);  // two point numbers as words, not offsets
             Put16(b, a.outline + 12, static_cast<std::uint32_t>(Place(b, 'V').glyph));
         },
         "a glyph component is placed by matching points"},
        {"a glyph of nine bytes",
         [](Bytes& b) { Put32(b, Place(b, 'A').loca + 4, Get32(b, Place(b, 'A').loca) + 9); },
         "a glyph is shorter than its header"},
        {"a cmap table cut inside its one record",
         [](Bytes& b) {
             Put16(b, TableAt(b, "cmap") + 2, 1);
             Put32(b, Record(b, "cmap") + 12, 11);
         },
         "its cmap table is shorter than its records"},
        {"only Macintosh character maps",
         [](Bytes& b) {
             const std::size_t cmap = TableAt(b, "cmap");
             for (std::size_t i = 0; i < Get16(b, cmap + 2); ++i) {
                 Put16(b, cmap + 4 + 8 * i, 1);
                 Put16(b, cmap + 6 + 8 * i, 0);
             }
         },
         "it has no Unicode character map"},
    };
    for (const Damage& damage : damages) {
        Bytes bytes = shipped;
        damage.apply(bytes);
        const std::string name = std::string("damaged (") + damage.what + ").ttf";
        try {
            TextAtlas::FromBytes(bytes, name);
            ADD_FAILURE() << damage.what << ": loaded";
        } catch (const FrontError& e) {
            const std::string said = e.what();
            EXPECT_EQ(said.rfind("the font file " + name + " holds no usable TrueType font: ", 0),
                      0u)
                << said;
            EXPECT_EQ(said.find('\n'), std::string::npos) << said;
            if (damage.reason) {
                EXPECT_EQ(said.substr(said.size() - std::strlen(damage.reason)), damage.reason);
            }
        }
    }
}

// Parts placed with a two-by-two matrix are read to their end and no further: a part with a
// matrix, then a plain one that ends the glyph.
TEST(CheckedFont, PartsPlacedWithAMatrixAreReadToTheirEnd) {
    Bytes b = ShippedFont();
    const GlyphPlace a = Place(b, 'A');
    const std::uint32_t v = static_cast<std::uint32_t>(Place(b, 'V').glyph);
    std::size_t at = a.outline;
    const auto put = [&](std::uint32_t value) {
        Put16(b, at, value);
        at += 2;
    };
    put(0xFFFF);
    at += 8;                // the box, as it was
    put(2 | 1 | 128 | 32);  // offsets as words, a matrix, more parts
    put(v);
    put(0);
    put(0);
    for (const std::uint32_t m : {0x4000u, 0u, 0u, 0x4000u}) put(m);
    put(2 | 1);
    put(v);
    put(100);
    put(0);
    Put32(b, a.loca + 4, Get32(b, a.loca) + static_cast<std::uint32_t>(at - a.outline));
    CheckedFont font(b, "parts with a matrix");
    EXPECT_NO_THROW(font.CheckGlyph(a.glyph));
}

// Glyphs made of glyphs made of glyphs: a chain as deep as allowed loads and draws, one more
// level is refused. 'A' is made of 'B', 'B' of 'C', and so on; the last letter is drawn.
TEST(CheckedFont, ComponentsNestAsDeepAsAllowedAndNoDeeper) {
    const Bytes shipped = ShippedFont();
    for (const int depth : {CheckedFont::kMaxComponentDepth, CheckedFont::kMaxComponentDepth + 1}) {
        Bytes b = shipped;
        for (int level = 0; level < depth; ++level) {
            const GlyphPlace g = Place(b, static_cast<char>('A' + level));
            Put16(b, g.outline, 0xFFFF);
            Put16(b, g.outline + 10, 2);  // offsets in bytes, the last part
            Put16(b, g.outline + 12,
                  static_cast<std::uint32_t>(Place(b, static_cast<char>('A' + level + 1)).glyph));
            Put16(b, g.outline + 14, 0);
        }
        if (depth == CheckedFont::kMaxComponentDepth) {
            const TextAtlas atlas = TextAtlas::FromBytes(b, "nested as deep as allowed");
            EXPECT_GT(atlas.Measure("A", 40), 0.0f);
            continue;
        }
        try {
            TextAtlas::FromBytes(b, "nested too deep");
            ADD_FAILURE() << "loaded";
        } catch (const FrontError& e) {
            EXPECT_NE(std::string(e.what()).find("its glyph components nest too deep"),
                      std::string::npos)
                << e.what();
        }
    }
}

// A glyph's distance field, padding counted, may be as wide and as tall as a row of the atlas; a
// texel more is refused before the rasteriser draws it. The box of 'A' is widened to the left
// (or made taller upwards) until it is exactly that size, then by one texel more.
TEST(CheckedFont, AGlyphAsLargeAsTheAtlasRowLoadsAndOneTexelMoreIsRefused) {
    const Bytes shipped = ShippedFont();
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "wide");
        // the edge moved: xMin at +2, yMax at +8 of the glyph's header
        const std::size_t edge = Place(shipped, 'A').outline + (tall ? 8 : 2);
        const int step = tall ? 1 : -1;
        const auto sized = [&](int far, int* side) {
            Bytes b = shipped;
            Put16(b, edge, static_cast<std::uint16_t>(far));
            stbtt_fontinfo info{};
            EXPECT_TRUE(stbtt_InitFont(&info, b.data(), 0));
            const float scale = stbtt_ScaleForPixelHeight(&info, TextAtlas::kBakeSize);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBox(&info, Place(b, 'A').glyph, scale, scale, &x0, &y0, &x1, &y1);
            *side = (tall ? y1 - y0 : x1 - x0) + 10;  // the distance field's padding, both sides
            return b;
        };
        int far = static_cast<std::int16_t>(Get16(shipped, edge));
        int side = 0;
        while (sized(far, &side), side < CheckedFont::kMaxGlyphPixels) far += step;
        ASSERT_EQ(side, CheckedFont::kMaxGlyphPixels);
        EXPECT_NO_THROW(TextAtlas::FromBytes(sized(far, &side), "as large as a row"));
        while (sized(far, &side), side == CheckedFont::kMaxGlyphPixels) far += step;
        try {
            TextAtlas::FromBytes(sized(far, &side), "a texel larger");
            ADD_FAILURE() << "loaded";
        } catch (const FrontError& e) {
            EXPECT_NE(std::string(e.what()).find("a glyph is too large to draw"), std::string::npos)
                << e.what();
        }
    }
}

// Drawing a glyph's distance field takes work for every texel of its padded box and every edge
// of its outline, and the atlas's glyphs together may take 2e8 of it. Every printable glyph's box
// is grown by the same few font units until the sum just passes that: the font is refused,
// though one unit less would have been within it.
TEST(CheckedFont, GlyphsThatTakeJustMoreDrawingThanAllowedAreRefused) {
    const Bytes shipped = ShippedFont();
    const auto grown = [&](int half) {
        Bytes b = shipped;
        for (char c = 33; c < 127; ++c) {
            const std::size_t g = Place(b, c).outline;
            Put16(b, g + 2, static_cast<std::uint16_t>(-half));
            Put16(b, g + 4, static_cast<std::uint16_t>(-half));
            Put16(b, g + 6, static_cast<std::uint16_t>(half));
            Put16(b, g + 8, static_cast<std::uint16_t>(half));
        }
        return b;
    };
    // the work of the atlas's glyphs (the printable ones, then the extra signs the font has)
    const auto work = [](const Bytes& b) {
        stbtt_fontinfo info{};
        EXPECT_TRUE(stbtt_InitFont(&info, b.data(), 0));
        const float scale = stbtt_ScaleForPixelHeight(&info, TextAtlas::kBakeSize);
        std::vector<int> codepoints;
        for (int c = 32; c < 127; ++c) codepoints.push_back(c);
        for (int c : {0x00D7, 0x2022, 0x2026, 0x00B7, 0x2605})
            if (stbtt_FindGlyphIndex(&info, c) != 0) codepoints.push_back(c);
        double sum = 0;
        for (int c : codepoints) {
            const int glyph = stbtt_FindGlyphIndex(&info, c);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
            stbtt_vertex* vertices = nullptr;
            const int edges = stbtt_GetGlyphShape(&info, glyph, &vertices);
            stbtt_FreeShape(&info, vertices);
            sum += static_cast<double>(x1 - x0 + 10) * (y1 - y0 + 10) * edges;
        }
        return sum;
    };
    // the smallest half-size over the limit: within it at 3000 units, beyond it at 14000
    int within = 3000, beyond = 14000;
    ASSERT_LE(work(grown(within)), 2.0e8);
    ASSERT_GT(work(grown(beyond)), 2.0e8);
    while (beyond - within > 1) {
        const int mid = (within + beyond) / 2;
        (work(grown(mid)) > 2.0e8 ? beyond : within) = mid;
    }
    // just beyond: less than one per cent more than allowed
    EXPECT_LT(work(grown(beyond)), 2.02e8);
    try {
        TextAtlas::FromBytes(grown(beyond), "just too much to draw");
        ADD_FAILURE() << "loaded";
    } catch (const FrontError& e) {
        EXPECT_NE(std::string(e.what()).find("its glyphs take too long to draw"), std::string::npos)
            << e.what();
    }
}

// What the layout draws of a text, glyph by glyph, told apart by where each lies in the atlas.
std::vector<Vector2> GlyphsOf(const TextAtlas& atlas, std::string_view text) {
    std::vector<Vector2> glyphs;
    atlas.LayoutCentered(text, 40, {0, 0}, [&](const GlyphQuad& q) { glyphs.push_back(q.uvMin); });
    return glyphs;
}

// UTF-8 is read character by character: the signs the atlas holds are drawn as themselves,
// anything else and every broken sequence as one "?" a byte, without losing the text after it;
// tags are skipped and a lone '<' is a character.
TEST(TextAtlas, TextIsReadAsUtf8AndWhatTheAtlasLacksIsAQuestionMark) {
    const TextAtlas atlas = TextAtlas::Load(DUORUN_FONT_FILE);
    const auto glyphs = [&](std::initializer_list<std::string_view> parts) {
        std::vector<Vector2> all;
        for (std::string_view p : parts) {
            const std::vector<Vector2> one = GlyphsOf(atlas, p);
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    };
    for (const char* sign : {"\xC3\x97", "\xE2\x80\xA6", "\xE2\x98\x85", "\xE2\x80\xA2"}) {
        ASSERT_EQ(GlyphsOf(atlas, sign).size(), 1u) << sign;
        EXPECT_NE(GlyphsOf(atlas, sign), GlyphsOf(atlas, "?")) << sign << " is in the atlas";
    }
    const struct {
        const char* text;
        std::vector<Vector2> drawn;
    } cases[] = {
        {"a\xC3\x97"
         "b",
         glyphs({"a", "\xC3\x97", "b"})},
        {"x\xE2\x80\xA6y", glyphs({"x", "\xE2\x80\xA6", "y"})},
        {"\xE2\x98\x85!", glyphs({"\xE2\x98\x85", "!"})},
        {"a\xE2\x82\xAC"
         "b",
         glyphs({"a", "?", "b"})},                     // the euro sign: not in the atlas
        {"\xF0\x9F\x98\x80z", glyphs({"?", "z"})},     // beyond the basic plane
        {"a\xC3", glyphs({"a", "?"})},                 // cut short at the end
        {"\xF0\x9F\x98", glyphs({"?", "?", "?"})},     // cut short, every byte a "?"
        {"\xC3(b", glyphs({"?", "(", "b"})},           // no continuation byte
        {"\xE2\x80(z", glyphs({"?", "?", "(", "z"})},  // one continuation byte of two
        {"\x80z", glyphs({"?", "z"})},
        {"a\x1F"
         "b",
         glyphs({"a", "?", "b"})},  // a control character below the space                 // a lone
                                    // continuation byte
        {"<b>a</b><color=#ff0000>b</color>", glyphs({"a", "b"})},
        {"a<b", glyphs({"a", "<", "b"})},
        {"a\r\nb", glyphs({"a", "b"})},
    };
    for (const auto& c : cases) EXPECT_EQ(GlyphsOf(atlas, c.text), c.drawn) << c.text;
    EXPECT_GT(atlas.Measure(" ", 40), 5.0f) << "a space has its width, though nothing is drawn";
    EXPECT_EQ(atlas.Measure("", 40), 0.0f);
    EXPECT_EQ(atlas.Measure("<b></b>", 40), 0.0f) << "only tags";
    int lines = 0;
    EXPECT_EQ(atlas.Measure("ab\r\ncd", 40, &lines), atlas.Measure("ab\ncd", 40));
    EXPECT_EQ(lines, 2);
}

// Every glyph has a place of its own inside the atlas, holding its distance field (its inside
// above the edge value), and is drawn at its atlas size times the pixel size over the bake size.
TEST(TextAtlas, EveryGlyphHasItsOwnPlaceInTheAtlasAndIsDrawnToScale) {
    const TextAtlas atlas = TextAtlas::Load(DUORUN_FONT_FILE);
    const float w = static_cast<float>(atlas.Width()), h = static_cast<float>(atlas.Height());
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<std::pair<std::string, Box>> boxes;
    std::vector<std::string> texts;
    for (char c = 33; c < 127; ++c) texts.emplace_back(1, c);
    for (const char* sign :
         {"\xC3\x97", "\xE2\x80\xA2", "\xE2\x80\xA6", "\xC2\xB7", "\xE2\x98\x85"})
        texts.emplace_back(sign);
    for (const std::string& text : texts) {
        std::vector<GlyphQuad> quads;
        for (const float size : {40.0f, 100.0f})
            atlas.LayoutCentered(text, size, {0, 0},
                                 [&](const GlyphQuad& q) { quads.push_back(q); });
        ASSERT_EQ(quads.size(), 2u) << text;
        const GlyphQuad& q = quads[0];
        const Box box{static_cast<int>(std::lround(q.uvMin.x * w)),
                      static_cast<int>(std::lround(q.uvMax.y * h)),
                      static_cast<int>(std::lround(q.uvMax.x * w)),
                      static_cast<int>(std::lround(q.uvMin.y * h))};
        ASSERT_GE(box.x0, 0) << text;
        ASSERT_GE(box.y0, 0) << text;
        ASSERT_LE(box.x1, atlas.Width()) << text;
        ASSERT_LE(box.y1, atlas.Height()) << text;
        ASSERT_LT(box.x0, box.x1) << text;
        ASSERT_LT(box.y0, box.y1) << text;
        for (const auto& [other, b] : boxes)
            EXPECT_TRUE(box.x1 <= b.x0 || b.x1 <= box.x0 || box.y1 <= b.y0 || b.y1 <= box.y0)
                << text << " overlaps " << other;
        int inside = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                inside += atlas.Pixels()[static_cast<std::size_t>(y * atlas.Width() + x)] > 128;
        EXPECT_GT(inside, 0) << text << ": its field is in its place";
        boxes.emplace_back(text, box);
        // at the bake size a texel is a pixel; at 100 pixels, 2.5 pixels
        EXPECT_NEAR(q.max.x - q.min.x, static_cast<float>(box.x1 - box.x0), 1e-3f) << text;
        EXPECT_NEAR(q.max.y - q.min.y, static_cast<float>(box.y1 - box.y0), 1e-3f) << text;
        EXPECT_NEAR(quads[1].max.x - quads[1].min.x, 2.5f * (box.x1 - box.x0), 1e-3f) << text;
        EXPECT_NEAR(quads[1].max.y - quads[1].min.y, 2.5f * (box.y1 - box.y0), 1e-3f) << text;
    }
    // between the glyphs the atlas is clear
    std::vector<bool> covered(atlas.Pixels().size());
    for (const auto& [text, b] : boxes)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                covered[static_cast<std::size_t>(y * atlas.Width() + x)] = true;
    int stray = 0;
    for (std::size_t i = 0; i < covered.size(); ++i) stray += !covered[i] && atlas.Pixels()[i] != 0;
    EXPECT_EQ(stray, 0);
}

// A folder, a FIFO, a device and a file beyond the limit are refused without reading them (a
// FIFO nobody writes to would otherwise hold the program for ever).
TEST(CheckedFont, OnlyARegularFileIsReadAsAFont) {
    const fs::path dir = fs::temp_directory_path() / ("duorun-font-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.ttf");
    ASSERT_EQ(::mkfifo((dir / "fifo.ttf").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero.ttf");
    {
        std::ofstream big(dir / "big.ttf");
        big.seekp(static_cast<std::streamoff>(TextAtlas::kMaxFontFileBytes));
        big.put('\0');
    }
    const struct {
        fs::path path;
        const char* said;
    } cases[] = {
        {dir / "folder.ttf", "it is a folder, not a regular file"},
        {dir / "fifo.ttf", "it is not a regular file"},
        {dir / "zero.ttf", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {dir / "big.ttf", "it holds more than 32 MB"},
        {dir / "missing.ttf", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            TextAtlas::Load(c.path);
            ADD_FAILURE() << c.path << ": loaded";
        } catch (const FrontError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot read the font file " + c.path.string() + ": " + c.said);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace duorun::front
