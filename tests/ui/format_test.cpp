#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "host/core/world.h"
#include "host/text/format.h"
#include "host/text/shortest_decimal.h"

namespace duorun {
namespace {

struct Case {
    std::string expected;
    std::string actual;
};

TEST(Format, Table) {
    const Case cases[] = {
        // placeholders
        {"Level 3", Format("Level {0}", 3)},
        {"7 / 8", Format("{0} / {1}", 7, 8)},
        {"b a b", Format("{1} {0} {1}", "a", "b")},
        {"no items", Format("no items")},
        {"{0}", Format("{{0}}", 5)},
        {"{5}", Format("{{{0}}}", 5)},
        {"} and {", Format("}} and {{")},
        {"Best: 12", Format("Best: {0}", 12)},
        {"40%", Format("{0}%", 40)},
        // the timer's format
        {"1:15", Format("{0:0}:{1:00}", 1, 15.2f)},
        {"0:60", Format("{0:0}:{1:00}", 0, 59.7f)},
        {"0:05", Format("{0:0}:{1:00}", 0, 4.5f)},
        {"12:00", Format("{0:0}:{1:00}", 12, 0.0f)},
        // custom numeric formats, halves away from zero
        {"3", Format("{0:0}", 2.5f)},
        {"-3", Format("{0:0}", -2.5)},
        {"0.2", Format("{0:0.0}", 0.15f)},
        {"2.68", Format("{0:0.00}", 2.675)},
        {"1.5", Format("{0:0.##}", 1.5f)},
        {"1", Format("{0:0.##}", 1.0f)},
        {"1.23", Format("{0:0.##}", 1.234f)},
        {"0.01", Format("{0:0.##}", 0.005f)},
        {"007", Format("{0:000}", 7)},
        {"1234", Format("{0:00}", 1234)},
        {"0", Format("{0:0}", -0.4f)},
        {"0.0", Format("{0:0.0}", -0.04)},
        {"", Format("{0:#}", 0)},
        {"", Format("{0:#}", 0.4)},
        {"1,234,567", Format("{0:#,##0}", 1234567)},
        {"1,235", Format("{0:#,0}", 1234.5)},
        {"1235", Format("{0:0,}", 1234567)},
        // a comma before the first digit placeholder or after the point separates nothing
        {"1234", Format("{0:,0}", 1234)},
        {"1234.5", Format("{0:0.0,}", 1234.5)},
        {"45%", Format("{0:0%}", 0.45f)},
        {"12-34", Format("{0:00-00}", 1234)},
        {"#5 pts", Format("{0:\\#0 'pts'}", 5)},
        {"5 0s", Format("{0:0' 0s'}", 5)},
        {"5", Format("{0:''0}", 5)},
        {"5", Format("{0:#0}", 5)},
        {"$ 10", Format("{0:$ 0}", 10)},
        {"a;b", Format("{0:a;b}", 3)},
        // standard formats
        {"0042", Format("{0:D4}", 42)},
        {"-42", Format("{0:D}", -42)},
        {"3.14", Format("{0:F}", 3.14159)},
        {"3.1", Format("{0:F1}", 3.14159f)},
        {"4", Format("{0:F0}", 3.5)},
        {"1,234.50", Format("{0:N}", 1234.5)},
        {"12.50 %", Format("{0:P}", 0.125)},
        {"1.234500E+003", Format("{0:E}", 1234.5)},
        {"1.2e-005", Format("{0:e1}", 0.0000123)},
        {"1.24E+000", Format("{0:E2}", 1.2368)},
        {"1.00E+001", Format("{0:E2}", 9.996)},
        {"0.00E+000", Format("{0:E2}", 0.0)},
        {"1E+003", Format("{0:E0}", 1234.5)},
        {"-1.23E+003", Format("{0:E2}", -1234.5)},
        {"0.00E+000", Format("{0:E2}", -0.0)},
        {"FF", Format("{0:X}", 255)},
        {"00ff", Format("{0:x4}", 255)},
        {"FFFFFFFF", Format("{0:X}", -1)},
        {"1.2346", Format("{0:G5}", 1.23456)},
        {"1.23E+04", Format("{0:G3}", 12345.0)},
        {"1.23E+04", Format("{0:G3}", 12345)},
        {"123", Format("{0:G3}", 123)},
        {"1E+02", Format("{0:G2}", 100.0f)},
        {"1.2E-06", Format("{0:G2}", 0.0000012)},
        {"0.00012", Format("{0:G2}", 0.00012)},
        // rounding up to the next power of ten leaves no trailing zeros
        {"1E+02", Format("{0:G2}", 99.6)},
        {"10", Format("{0:G3}", 9.996)},
        {"3E+01", Format("{0:G1}", 25)},
        {"5", Format("{0:G1}", 5)},
        {"123,450.00 %", Format("{0:P}", 1234.5)},
        {"-1,000 %", Format("{0:P0}", -10)},
        {"12.35", Format("{0:.00}", 12.345)},
        {".50", Format("{0:.00}", 0.5f)},
        {"-3.25", Format("{0:.00}", -3.25)},
        {"1234.5", Format("{0:.0}", 1234.5)},
        // the number as written
        {"0.1", Format("{0}", 0.1f)},
        {"0.1", Format("{0}", 0.1)},
        {"1E+20", Format("{0}", 1e20)},
        {"1.5E-06", Format("{0}", 1.5e-6)},
        {"123456789012", Format("{0}", 123456789012LL)},
        {"18446744073709551615", Format("{0}", std::numeric_limits<std::uint64_t>::max())},
        {"-9223372036854775808", Format("{0}", std::numeric_limits<std::int64_t>::min())},
        {"0", Format("{0}", -0.0f)},
        {"NaN", Format("{0:0.0}", std::nan(""))},
        {"-Infinity", Format("{0}", -std::numeric_limits<double>::infinity())},
        // standard formats with two digits of precision
        {"1.5000000000", Format("{0:F10}", 1.5)},
        {"0000000042", Format("{0:D10}", 42)},
        // hexadecimal: negative values at the narrowest of 32 and 64 bits
        {"10000000000", Format("{0:X}", std::int64_t{1} << 40)},
        {"FFFFFFFF", Format("{0:X}", -1)},
        {"FFFFFFFEFFFFFFFF", Format("{0:X}", std::int64_t{-4294967297})},
        {"80000000", Format("{0:X}", std::numeric_limits<std::int32_t>::min())},
        {"FFFFFFFF7FFFFFFF", Format("{0:X}", std::int64_t{INT32_MIN} - 1)},
        // the shortest form switches to E notation from 1e15
        {"100000000000000", Format("{0}", 1e14)},
        {"1E+15", Format("{0}", 1e15)},
        {"1.5E+15", Format("{0}", 1.5e15)},
        // far too small for the decimals asked: zero, without a minus sign
        {"0.00", Format("{0:F2}", 0.0004)},
        {"0.00", Format("{0:0.00}", -0.0004f)},
        {"0", Format("{0:0}", 0.00004)},
        {"0.00", Format("{0:F2}", 0.0)},
        {"0", Format("{0:N0}", 0)},
        {"True False", Format("{0} {1}", true, false)},
        {"x", Format("{0}", 'x')},
        {"text", Format("{0:0.00}", std::string("text"))},
        // alignment
        {"   42|", Format("{0,5}|", 42)},
        {"42   |", Format("{0,-5}|", 42)},
        {"   42|", Format("{0, 5}|", 42)},
        {"   42|", Format("{0,5 }|", 42)},
        {"  3.5|", Format("{0,5 :0.0}|", 3.5f)},
        {"[ ]", Format("[{0,1}]", "")},
        {"  3.5|", Format("{0,5:0.0}|", 3.5f)},
        {"7", Format("{0 }", 7)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, MalformedStringsWarnOnceAndComeBackUnchanged) {
    World world;
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    const std::string malformed[] = {
        "{",     "}",       "Level {0",      "Level {0:0",    "{}",    "{a}",
        "{1}",   "{0} {1}", "{-1}",          "{0,}",          "{0,x}", "{0:{0}}",
        "{0:Q}", "{0:D2}",  "{99999999999}", "{0,999999999}", "}{",    "{0:X}",
    };
    int expectedWarnings = 0;
    for (const std::string& f : malformed) {
        // D and X apply only to integers, so those two get a float; the rest get one int.
        const bool floatArg = f == "{0:D2}" || f == "{0:X}";
        const std::string out = floatArg ? Format(f, 1.5f) : Format(f, 1);
        EXPECT_EQ(out, f);
        ++expectedWarnings;
        EXPECT_EQ(sink->Count(LogLevel::Warning), expectedWarnings) << f;
    }
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "malformed format string \"{1}\""));

    // The warning says what is wrong.
    const std::pair<std::string, std::string> reasons[] = {
        {"}", "a '}' that closes nothing"},
        {"{}", "a format item without an argument number"},
        {"{1000000}", "an argument number beyond the arguments given"},
        {"{10000000}", "an argument number too large"},
        {"{0,}", "an alignment without digits"},
        {"{0,", "an alignment without digits"},
        {"Level {0:0", "a format item that is not closed"},
        {"{0:D2}", "a format that does not apply to its argument"},
    };
    for (const auto& [format, reason] : reasons) {
        sink->entries.clear();
        Format(format, 1.5f);
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, reason)) << format;
    }
}

// Alignment and the length of the text are limited, so that no format, however it is written,
// builds a huge text: beyond either limit the format shows its own text, as a malformed one.
TEST(Format, FormatsBeyondTheLimitsShowTheirTextWithAWarning) {
    World world;
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    const auto repeat = [](std::string_view part, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += part;
        return out;
    };
    struct Case {
        std::string format;
        int argument;
        // the text / empty when the format comes back with the warning
        std::string text;
        std::string warning;
    };
    const Case cases[] = {
        {"{0,1000}", 7, std::string(999, ' ') + "7", ""},
        {"{0,-1000}|", 7, "7" + std::string(999, ' ') + "|", ""},
        {"{0,1001}", 7, "", "an alignment wider than 1000"},
        {"{0,-1001}", 7, "", "an alignment wider than 1000"},
        {repeat("{0,1000}", 16), 7, repeat(std::string(999, ' ') + "7", 16), ""},
        {repeat("{0,1000}", 17), 7, "", "a text longer than 16384 bytes"},
        {repeat("{0,100000}", 1000), 7, "", "an alignment wider than 1000"},
        {repeat("{0,1000}", 20000), 7, "", "a text longer than 16384 bytes"},
        {std::string(16383, 'x') + "{0}", 1, std::string(16383, 'x') + "1", ""},
        {std::string(16383, 'x') + "{0}", 12, "", "a text longer than 16384 bytes"},
        {std::string(16385, 'x'), 1, "", "a text longer than 16384 bytes"},
    };
    for (const Case& c : cases) {
        sink->entries.clear();
        const std::string want = c.text.empty() ? c.format : c.text;
        EXPECT_EQ(Format(c.format, c.argument), want) << c.format.substr(0, 40);
        FormatMemo memo;
        EXPECT_EQ(memo.Text(c.format, c.argument), want) << c.format.substr(0, 40);
        if (c.warning.empty()) {
            EXPECT_EQ(sink->Count(LogLevel::Warning), 0) << c.format.substr(0, 40);
        } else {
            EXPECT_EQ(sink->Count(LogLevel::Warning), 2) << c.format.substr(0, 40);
            EXPECT_TRUE(sink->Contains(LogLevel::Warning, c.warning)) << c.format.substr(0, 40);
            // A long format is named by its start.
            for (const auto& entry : sink->entries) EXPECT_LT(entry.message.size(), 300u);
        }
    }
}

// A long malformed format is named by its first 200 bytes in the warning.
TEST(Format, ALongMalformedFormatIsNamedByItsStart) {
    World world;
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    std::string format;
    for (int i = 0; format.size() < 300; ++i) format += static_cast<char>('a' + i % 26);
    format += "{";
    EXPECT_EQ(Format(format), format);
    ASSERT_EQ(sink->entries.size(), 1u);
    EXPECT_NE(sink->entries[0].message.find("\"" + format.substr(0, 200) + "\u2026\" (301 bytes)"),
              std::string::npos)
        << sink->entries[0].message;
}

// Doubles read for floats: the nearest float, up to half a last place above the largest one,
// where rounding goes to infinity, which is no float.
TEST(FloatFromDouble, TheNearestFloatUpToHalfALastPlaceAboveTheLargest) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    const double half = std::ldexp(1.0, 103);
    EXPECT_EQ(FloatFromDouble(0.1), 0.1f);
    EXPECT_EQ(FloatFromDouble(-2.5), -2.5f);
    EXPECT_EQ(FloatFromDouble(3.4028235e38), kLargest);
    EXPECT_EQ(FloatFromDouble(-(kLargest + half * 0.99)), -kLargest);
    EXPECT_EQ(FloatFromDouble(kLargest + half), std::nullopt);
    EXPECT_EQ(FloatFromDouble(-(kLargest + half)), std::nullopt);
    EXPECT_EQ(FloatFromDouble(1e300), std::nullopt);
    EXPECT_EQ(FloatFromDouble(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(FloatFromDouble(std::nan("")), std::nullopt);
}

TEST(Format, WorksWithoutAWorld) {
    // There is no log to warn in here, yet the string must still come back unchanged.
    EXPECT_EQ(Format("{0"), "{0");
}

TEST(Format, FormatValueReportsFormatsThatDoNotApply) {
    std::string out;
    EXPECT_TRUE(FormatValue(FormatArg(12), "00.0", out));
    EXPECT_EQ(out, "12.0");
    // The D format is for integers, so a double is refused through the return value.
    EXPECT_FALSE(FormatValue(FormatArg(1.5), "D", out));
}

// A memo formats a run of changing values as Format would, whatever its items' formats round.
TEST(FormatMemo, GivesWhatFormatGivesAsTheValuesChange) {
    const std::string formats[] = {"{0:0}:{1:00}",  "{1:0.0} of {0}", "{1:F1}|{1}",
                                   "{1:0%} {0:00}", "{1,6:#,##0.0}",  "{1:0,.0}k"};
    for (const std::string& f : formats) {
        FormatMemo memo;
        for (int step = 0; step <= 400; ++step) {
            // Changes once in 60 steps while the other value moves from step to step, so the memo
            // meets items that stay the same beside items that change.
            const int whole = step / 60;
            // a frame of a timer, with halves and a negative stretch to round at
            const float rest = static_cast<float>(step % 60) * 0.5f + 0.25f * (step % 3) -
                               (step > 300 ? 200.0f : 0.0f);
            ASSERT_EQ(memo.Text(f, whole, rest), Format(f, whole, rest)) << f << " at " << step;
        }
    }
    // Next to halves, and past the sizes where halves stop being values of the type.
    const float floats[] = {2.4999998f, 2.5f,       2.5000002f,   -2.5f, -0.49999997f, 0.5f,
                            8388607.5f, 8388608.0f, 123456792.0f, 1e20f, -1e20f,       0.0f};
    // The same limit for doubles: 4503599627370495.5 is the largest one that still ends in a half.
    const double doubles[] = {2.5, 2.4999999999999996, -3.5, 4503599627370495.5, 1e17, 0.0};
    for (const char* f : {"{0:0}", "{0:#,##0}", "{0:00.#}"}) {
        FormatMemo floatMemo;
        FormatMemo doubleMemo;
        for (float x : floats) ASSERT_EQ(floatMemo.Text(f, x), Format(f, x)) << f << " " << x;
        for (double x : doubles) ASSERT_EQ(doubleMemo.Text(f, x), Format(f, x)) << f << " " << x;
    }
    FormatMemo memo;
    // The repeated "a" asks for an unchanged value again; the later words make the kept text grow.
    const std::string words[] = {"a", "a", "bb", "a long word that needs the heap to keep it"};
    for (const std::string& w : words) EXPECT_EQ(memo.Text("<{0}>", w), "<" + w + ">");
    EXPECT_EQ(memo.Text("{0}", std::numeric_limits<float>::quiet_NaN()), "NaN");
    // From here one format meets a float, a double and a bool in turn. The memo must notice the
    // change of type as well as of value: -0.2 gives "0", -0.7 gives "-1", and a bool ignores the
    // numeric format.
    EXPECT_EQ(memo.Text("{0:0}", -0.2f), "0");
    EXPECT_EQ(memo.Text("{0:0}", -0.7f), "-1");
    EXPECT_EQ(memo.Text("{0:0}", 1.5), "2");
    EXPECT_EQ(memo.Text("{0:0}", true), "True");
}

// Values a memo could take for the one shown before: the same digits at another exponent,
// the same bits in another kind, the same double for two integers, an empty text.
TEST(FormatMemo, TellsApartValuesThatLookAlike) {
    FormatMemo memo;
    EXPECT_EQ(memo.Text("{0:0.0}", 1.5f), "1.5");
    EXPECT_EQ(memo.Text("{0:0.0}", 15.0f), "15.0");
    EXPECT_EQ(memo.Text("{0}", -1), "-1");
    EXPECT_EQ(memo.Text("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(memo.Text("{0}", std::numeric_limits<std::uint64_t>::max() - 1),
              "18446744073709551614");
    EXPECT_EQ(memo.Text("{0}", true), "True");
    EXPECT_EQ(memo.Text("{0}", 1), "1");
    EXPECT_EQ(memo.Text("<{0}>", std::string("a")), "<a>");
    EXPECT_EQ(memo.Text("<{0}>", std::string()), "<>");
    EXPECT_EQ(memo.Text("{0:0.0}", std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(memo.Text("{0:0.0}", 2.25f), "2.3");
}

TEST(FormatMemo, AMalformedFormatIsToldAtEveryCall) {
    World world;
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    FormatMemo memo;
    EXPECT_EQ(memo.Text("{0:0}", 1.0f), "1");
    // Each pass makes two malformed calls, so the count goes 2, 4, 6. A memo that answered a
    // repeated bad format from memory would lose the later warnings.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(memo.Text("{0:D2}", 1.0f), "{0:D2}");
        EXPECT_EQ(memo.Text("{1}", 1.0f), "{1}");
        EXPECT_EQ(sink->Count(LogLevel::Warning), 2 * i);
    }
    // A good format works again after the failures and adds no warning, so the count stays at 6.
    EXPECT_EQ(memo.Text("{0:0}", 1.0f), "1");
    EXPECT_EQ(sink->Count(LogLevel::Warning), 6);
}

}  // namespace
}  // namespace duorun
