#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/core/unicode.h"

namespace duorun {
namespace {

// A code point as the failure messages show it, U+00E9.
std::string Shown(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// A capital and its small letter, at the ends of each stretch that the case tables cover and
// at the letters that break a stretch's pattern.
struct CasePair {
    char32_t upper;
    char32_t lower;
};

constexpr CasePair kCasePairs[] = {
    // Basic Latin and Latin-1
    {'A', 'a'},
    {'Z', 'z'},
    {0xC0, 0xE0},  // À à
    {0xD6, 0xF6},  // Ö ö
    {0xD8, 0xF8},  // Ø ø
    {0xDE, 0xFE},  // Þ þ
    // Latin Extended-A: capitals at even code points, then at odd ones from Ĺ to Ň and Ź to Ž
    {0x100, 0x101},  // Ā ā
    {0x136, 0x137},  // Ķ ķ
    {0x139, 0x13A},  // Ĺ ĺ
    {0x147, 0x148},  // Ň ň
    {0x14A, 0x14B},  // Ŋ ŋ
    {0x176, 0x177},  // Ŷ ŷ
    {0x178, 0xFF},   // Ÿ ÿ
    {0x179, 0x17A},  // Ź ź
    {0x17D, 0x17E},  // Ž ž
    // Greek
    {0x386, 0x3AC},  // Ά ά
    {0x388, 0x3AD},  // Έ έ
    {0x38A, 0x3AF},  // Ί ί
    {0x38C, 0x3CC},  // Ό ό
    {0x38E, 0x3CD},  // Ύ ύ
    {0x38F, 0x3CE},  // Ώ ώ
    {0x391, 0x3B1},  // Α α
    {0x3A1, 0x3C1},  // Ρ ρ
    {0x3A3, 0x3C3},  // Σ σ
    {0x3AB, 0x3CB},  // Ϋ ϋ
    // Cyrillic
    {0x400, 0x450},  // Ѐ ѐ
    {0x40F, 0x45F},  // Џ џ
    {0x410, 0x430},  // А а
    {0x42F, 0x44F},  // Я я
    {0x460, 0x461},  // Ѡ ѡ
    {0x480, 0x481},  // Ҁ ҁ
    {0x48A, 0x48B},  // Ҋ ҋ
    {0x4BE, 0x4BF},  // Ҿ ҿ
    {0x4C0, 0x4CF},  // Ӏ ӏ
    {0x4C1, 0x4C2},  // Ӂ ӂ
    {0x4CD, 0x4CE},  // Ӎ ӎ
    {0x4D0, 0x4D1},  // Ӑ ӑ
    {0x52E, 0x52F},  // Ԯ ԯ
    // Latin Extended Additional
    {0x1E00, 0x1E01},  // Ḁ ḁ
    {0x1E94, 0x1E95},  // Ẕ ẕ
    {0x1EA0, 0x1EA1},  // Ạ ạ
    {0x1EFE, 0x1EFF},  // Ỿ ỿ
};

TEST(Unicode, EachCapitalAndItsSmallLetterMapToEachOther) {
    for (const CasePair& p : kCasePairs) {
        EXPECT_EQ(ToLowerCase(p.upper), p.lower) << Shown(p.upper);
        EXPECT_EQ(ToUpperCase(p.lower), p.upper) << Shown(p.lower);
        EXPECT_EQ(ToUpperCase(p.upper), p.upper) << Shown(p.upper);
        EXPECT_EQ(ToLowerCase(p.lower), p.lower) << Shown(p.lower);
        EXPECT_TRUE(IsUpperCase(p.upper) && !IsLowerCase(p.upper)) << Shown(p.upper);
        EXPECT_TRUE(IsLowerCase(p.lower) && !IsUpperCase(p.lower)) << Shown(p.lower);
    }
}

TEST(Unicode, LettersWhoseCaseIsNotAPairMapOneWay) {
    struct OneWay {
        char32_t from;
        char32_t upper;
        char32_t lower;
    };
    const OneWay cases[] = {
        {0x130, 0x130, 'i'},    // İ, whose small letter is the dotted i
        {0x131, 'I', 0x131},    // dotless ı
        {0x17F, 'S', 0x17F},    // long ſ
        {0xB5, 0x39C, 0xB5},    // micro sign, whose capital is Greek Μ
        {0x3C2, 0x3A3, 0x3C2},  // final ς
    };
    for (const OneWay& c : cases) {
        EXPECT_EQ(ToUpperCase(c.from), c.upper) << Shown(c.from);
        EXPECT_EQ(ToLowerCase(c.from), c.lower) << Shown(c.from);
    }
    // Small letters without a capital of their own: ß, ĸ, ŉ, ΐ and ΰ.
    for (char32_t c : {U'\u00DF', U'\u0138', U'\u0149', U'\u0390', U'\u03B0'}) {
        EXPECT_TRUE(IsLowerCase(c)) << Shown(c);
        EXPECT_FALSE(IsUpperCase(c)) << Shown(c);
        EXPECT_EQ(ToUpperCase(c), c) << Shown(c);
    }
}

TEST(Unicode, CharactersWithoutCaseStayAsTheyAre) {
    // digits and signs beside the letters, × and ÷ amid Latin-1's letters, a code point left
    // free amid the Greek capitals, a letter of a script without case, one free amid Armenian
    for (char32_t c : {U'1', U'@', U'[', U'`', U'{', U'\u00D7', U'\u00F7', char32_t{0x3A2},
                       U'\u4E2D', U'\u0530'}) {
        EXPECT_EQ(ToLowerCase(c), c) << Shown(c);
        EXPECT_EQ(ToUpperCase(c), c) << Shown(c);
        EXPECT_FALSE(IsUpperCase(c) || IsLowerCase(c)) << Shown(c);
    }
}

TEST(Unicode, WhiteSpaceIsUnicodesAndNothingBeside) {
    for (char32_t c : {0x09u, 0x0Au, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u, 0x2000u, 0x200Au, 0x2028u,
                       0x2029u, 0x202Fu, 0x205Fu, 0x3000u})
        EXPECT_TRUE(IsWhiteSpace(c)) << Shown(c);
    for (char32_t c :
         {0x08u, 0x0Eu, 0x1Fu, 0x21u, 0x84u, 0x200Bu, 0x2030u, 0x2060u, 0xFEFFu, 0x61u})
        EXPECT_FALSE(IsWhiteSpace(c)) << Shown(c);
}

TEST(Unicode, SequencesAreReadWholeOrAsOneIllFormedByte) {
    struct Case {
        std::string bytes;
        char32_t value;
        std::size_t length;
    };
    const Case wellFormed[] = {
        {"A", 'A', 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    };
    for (const Case& c : wellFormed) {
        const CodePoint read = ReadCodePoint(c.bytes, 0);
        EXPECT_TRUE(read.wellFormed) << c.bytes;
        EXPECT_EQ(read.value, c.value) << c.bytes;
        EXPECT_EQ(read.length, c.length) << c.bytes;
        std::string written;
        AppendUtf8(written, c.value);
        EXPECT_EQ(written, c.bytes) << Shown(c.value);
    }
    const std::string illFormed[] = {
        "\x80",              // a stray continuation byte
        "\xC0\x80",          // overlong forms
        "\xC1\xBF",          //
        "\xE0\x9F\xBF",      //
        "\xF0\x8F\xBF\xBF",  //
        "\xED\xA0\x80",      // the surrogates, first and last
        "\xED\xBF\xBF",      //
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xF5\x80\x80\x80",  //
        "\xFF",              //
        "\xC3\x28",          // a lead without its continuation
        "\xE2\x82",          // cut short
        "\xF0\x9F\x98",      //
    };
    for (const std::string& bytes : illFormed) {
        const CodePoint read = ReadCodePoint(bytes, 0);
        EXPECT_FALSE(read.wellFormed) << bytes;
        EXPECT_EQ(read.value, U'\uFFFD') << bytes;
        EXPECT_EQ(read.length, 1u) << bytes;
        EXPECT_FALSE(IsUtf8(bytes)) << bytes;
    }
}

TEST(Unicode, TextIsCountedAndWrittenByCodePoint) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_EQ(CountCodePoints(text), 4u);
    EXPECT_EQ(ReadCodePoint(text, 1).value, 0xE9u);
    EXPECT_EQ(ReadCodePoint(text, 3).value, 0x20ACu);
    EXPECT_EQ(CountCodePoints("a\xFF\xE2\x82z"), 5u) << "each ill-formed byte counts as one";
    EXPECT_TRUE(IsUtf8(""));
    // What has no UTF-8 form is written as the replacement character.
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string written;
        AppendUtf8(written, c);
        EXPECT_EQ(written, "\xEF\xBF\xBD") << Shown(c);
    }
}

}  // namespace
}  // namespace duorun
