// The font of the UI's text is outside input: a damaged or hostile font file is refused in one
// line before the rasteriser reads any of it, and what is not a regular file is never read.
// The damaged fonts are made here from the shipped one.
#include <gtest/gtest.h>

#include <stb/stb_truetype.h>
#include <sys/stat.h>
#include <unistd.h>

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
        }
    }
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
