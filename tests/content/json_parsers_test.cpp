// The fast parser (desktop) and the tape parser (browser build) read every text alike: numbers
// to the same bits, and the same texts refused with the same error.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "content/test_types.h"
#include "host/content/content.h"
#include "host/content/internal.h"
#include "host/content/json_tape.h"
#include "host/core/random.h"
#include "host/core/world.h"
#include "host/text/shortest_decimal.h"

namespace duorun {
namespace {

using content_internal::JsonParser;
using testing::AllFields;

// Selects a parser for the test's duration.
class ParserScope {
public:
    // The choice of parser lives outside this object, so the constructor notes the current one
    // before replacing it.
    explicit ParserScope(JsonParser parser) : previous_(content_internal::CurrentJsonParser()) {
        content_internal::UseJsonParser(parser);
    }
    // Restoring in the destructor also covers LoadWith's early return on an error, and nested
    // scopes unwind to the outer choice.
    ~ParserScope() { content_internal::UseJsonParser(previous_); }

private:
    JsonParser previous_;
};

// The outcome of loading `text` with `parser`: the error line, or the bits of each object's
// double and float fields.
struct Outcome {
    std::string error;
    std::vector<std::uint64_t> doubles;
    std::vector<std::uint32_t> floats;
};

Outcome LoadWith(JsonParser parser, const std::string& text) {
    ParserScope scope(parser);
    World world;
    testing::RegisterTestTypes(world);
    Outcome out;
    const LoadResult result = LoadContentText(world, text, "numbers.json");
    if (!result.Ok()) {
        out.error = result.error->ToString();
        return out;
    }
    for (GameObject* object : result.content.objects) {
        const auto& f = *object->GetComponent<AllFields>();
        std::uint64_t d;
        // Copying the bytes keeps differences that == on the values would hide, such as 0.0
        // against -0.0.
        std::memcpy(&d, &f.precise, 8);
        std::uint32_t r;
        std::memcpy(&r, &f.ratio, 4);
        out.doubles.push_back(d);
        out.floats.push_back(r);
    }
    return out;
}

// One object per number, read as a double and, where it fits, as a float.
std::string NumbersFile(const std::vector<std::string>& numbers) {
    // A list of "1e2" alone becomes one object whose AllFields holds "precise": 1e2 and "ratio":
    // 1e2. The number's text is pasted in unchanged, so the parsers see its exact spelling.
    std::string text = R"({"objects": [)";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double d = std::strtod(numbers[i].c_str(), nullptr);
        text += (i ? ", " : "") +
                std::string(R"({"components": [{"type": "AllFields", "fields": )") +
                R"({"precise": )" + numbers[i];
        // Above the float maximum the ratio field is left out and keeps its initial value under
        // both parsers. 3.4028235677973366e38 is one such number: it lies just beyond the largest
        // float, 3.4028234663852886e38, which still gets the field.
        if (std::abs(d) <= std::numeric_limits<float>::max()) text += R"(, "ratio": )" + numbers[i];
        text += "}}]}";
    }
    return text + "]}";
}

TEST(JsonParsers, ReadNumbersToTheSameBits) {
    // Spellings at the edges of rounding and range. 9007199254740993 is 2^53 + 1, halfway between
    // two doubles; 2.4703282292062327e-324 falls just below half the smallest double and reads as
    // 0, while the next entry, ending in 8, falls just above and reads as 4.9e-324.
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "0.0",
                                        "-0.0",
                                        "1",
                                        "-1",
                                        "0.1",
                                        "0.2",
                                        "0.30000000000000004",
                                        "1e2",
                                        "1E-2",
                                        "-1.5e-3",
                                        "3.4028234663852886e38",
                                        "3.4028235677973366e38",
                                        "1.17549435e-38",
                                        "1.4e-45",
                                        "7e-46",
                                        "2.2250738585072011e-308",
                                        "2.2250738585072014e-308",
                                        "4.9e-324",
                                        "2.4703282292062327e-324",
                                        "2.4703282292062328e-324",
                                        "1e-400",
                                        "-1e-400",
                                        "1.7976931348623157e308",
                                        "9007199254740993",
                                        "9007199254740993.0",
                                        "-9223372036854775808",
                                        "9223372036854775807",
                                        "9223372036854775808",
                                        "18446744073709551615",
                                        "123456789012345678901234567890e-10",
                                        "0.5000000000000000001",
                                        "16777217",
                                        "16777217.000000001",
                                        "1.00000005960464477539062500001",
                                        "1.000000059604644775390625"};
    // Digits and exponents of every length, in a fixed sequence.
    Random random;
    random.InitState(7);
    for (int i = 0; i < 3000; ++i) {
        std::string n = random.Range(0, 2) == 0 ? "-" : "";
        const int digits = random.Range(1, 25);
        // Range leaves out its upper bound for whole numbers, so this gives 1 to 9; a leading 0
        // followed by digits would not be JSON.
        n += static_cast<char>('1' + random.Range(0, 9));
        for (int d = 1; d < digits; ++d) {
            // The point goes in before the digit at index digits / 2 and that digit follows at
            // once, so no number ends in a point. With digits = 5 it comes after the second digit,
            // as in 12.345; a single digit gets none.
            if (d == digits / 2 && random.Range(0, 2) == 0) n += '.';
            n += static_cast<char>('0' + random.Range(0, 10));
        }
        // A number without a point must get an exponent: 24 plain digits would be a whole number
        // beyond 64 bits and the whole file would be refused. The largest value stays under 10^24
        // times 10^279 = 10^303, within a double, while the lowest exponents reach the subnormals
        // and zero.
        if (n.find('.') == std::string::npos || random.Range(0, 2) == 0)
            n += "e" + std::to_string(random.Range(-340, 280));
        numbers.push_back(n);
    }
    const std::string text = NumbersFile(numbers);
    const Outcome fast = LoadWith(JsonParser::Fast, text);
    const Outcome tape = LoadWith(JsonParser::Tape, text);
    ASSERT_EQ(fast.error, "");
    ASSERT_EQ(tape.error, "");
    ASSERT_EQ(fast.doubles.size(), numbers.size());
    ASSERT_EQ(tape.doubles.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(fast.doubles[i], tape.doubles[i]) << numbers[i];
        EXPECT_EQ(fast.floats[i], tape.floats[i]) << numbers[i];
    }
    // The parsers agree with the standard library's correctly rounded reading.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double d = std::strtod(numbers[i].c_str(), nullptr);
        // Plain whole numbers such as -0 are held only to agreement between the two parsers. For
        // the rest, checking the tape is enough, since the loop above has already compared the
        // fast parser with it.
        if (numbers[i].find_first_of(".eE") == std::string::npos) continue;
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        EXPECT_EQ(tape.doubles[i], bits) << numbers[i];
    }
}

TEST(JsonParsers, RefuseTheSameTextsAlike) {
    // The object around the value counts as a level too: deep255 inside it reaches exactly 256 and
    // is read, deep256 inside it reaches 257 and is refused.
    const std::string deep255 = std::string(255, '[') + std::string(255, ']');
    const std::string deep256 = std::string(256, '[') + std::string(256, ']');
    struct Case {
        std::string text;
        // the error / empty when both read it
        std::string error;
    };
    // Byte positions count from 1 and name where reading stopped: in {"objects": [], "x": 01} the
    // 0 is byte 22 and the 1 that may not follow it is byte 23. Texts holding a NUL are built with
    // an explicit length, because a plain literal would be cut off there.
    const std::vector<Case> cases = {
        {R"({"objects": []})", ""},
        {"{\"objects\": []} \n\t\r", ""},
        {R"({"objects": [], "objects": []})", R"(numbers.json: the key "objects" is listed twice)"},
        {"\xEF\xBB\xBF{\"objects\": []}",
         "numbers.json: malformed JSON: the file starts with a byte-order mark"},
        {R"({"objects": [], "x": 18446744073709551616})",
         "numbers.json: a number that does not fit (whole numbers take at most 64 bits)"},
        {R"({"objects": [], "x": -9223372036854775809})",
         "numbers.json: a number that does not fit (whole numbers take at most 64 bits)"},
        // A fault further on is named before a number that does not fit.
        {R"({"x": 99999999999999999999, "objects": [})",
         "numbers.json: malformed JSON near byte 41"},
        {R"({"objects": [], "x": 1e309})",
         "numbers.json: a number beyond the range of a double near byte 26"},
        {R"({"objects": [], "x": [1,]})", "numbers.json: malformed JSON near byte 25"},
        {R"({"objects": [], "x": 01})", "numbers.json: malformed JSON near byte 23"},
        {R"({"objects": [], "x": 1.})", "numbers.json: malformed JSON near byte 24"},
        {R"({"objects": [], "x": "\ud800"})", "numbers.json: malformed JSON near byte 29"},
        {"{\"objects\": [], \"x\": \"a\x01\"}", "numbers.json: malformed JSON near byte 24"},
        {R"({"objects": [], "x": "\q"})", "numbers.json: malformed JSON near byte 24"},
        {R"({"objects": []} x)", "numbers.json: malformed JSON near byte 17"},
        // a NUL byte, which one of the parsers would take for the end of the text
        {std::string("{\"objects\": []}\0 x", 18), "numbers.json: malformed JSON near byte 16"},
        {std::string("7\0{\"objects\": []}", 18), "numbers.json: malformed JSON near byte 2"},
        {std::string("{\"objects\": [], \"x\": \"a\0\"}", 27),
         "numbers.json: malformed JSON near byte 24"},
        {R"({"objects": [], "x": tru})", "numbers.json: malformed JSON near byte 25"},
        // read, and refused only for the unknown key
        {"{\"objects\": [], \"x\": " + deep255 + "}", R"(numbers.json: unknown key "x")"},
        {"{\"objects\": [], \"x\": " + deep256 + "}",
         "numbers.json: arrays and objects nested deeper than 256"},
        {"[" + deep256 + "]", "numbers.json: arrays and objects nested deeper than 256"},
        {deep256, "numbers.json: expected an object at the top level, got an array"},
        {R"({"objects": [{"name": "é\u00e9\ud83d\ude00", "components": [{"type": "Nope"}]}]})",
         "numbers.json: objects/\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80: unknown component type \"Nope\""},
    };
    for (const Case& c : cases) {
        const Outcome fast = LoadWith(JsonParser::Fast, c.text);
        const Outcome tape = LoadWith(JsonParser::Tape, c.text);
        // Comparing the parsers with each other and one of them with the listed text pins both.
        // Only 80 bytes of the text go into the failure message, which keeps the deeply nested
        // ones short.
        EXPECT_EQ(fast.error, tape.error) << c.text.substr(0, 80);
        EXPECT_EQ(tape.error, c.error) << c.text.substr(0, 80);
    }
}

// Errors write a number back as the desktop's standard library does, in every build.
TEST(JsonParsers, ErrorsWriteNumbersAsTheStandardLibraryDoes) {
    // The standard library takes the shorter of plain and exponent notation, and plain on a tie,
    // so neighbours differ in form: 100000 is written 1e+05 and 0.0001 is 1e-04, but 0.001 stays
    // 0.001 because 1e-03 is just as long.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  2.5,
                                  100000.0,
                                  1e6,
                                  1e-4,
                                  0.001,
                                  1e39,
                                  -1e39,
                                  5e38,
                                  1.5e20,
                                  1e21,
                                  123456789.0,
                                  0.1,
                                  1e-7,
                                  4.9e-324,
                                  1.7976931348623157e308,
                                  1234.5,
                                  1e15,
                                  1e16,
                                  1e17,
                                  -0.00015};
    Random random;
    random.InitState(3);
    for (int i = 0; i < 2000; ++i) {
        // any sign and mantissa, exponents from 1e-7 to 1e23 or so
        const std::uint64_t raw = std::uint64_t{random.NextUInt()} << 32 | random.NextUInt();
        const std::uint64_t exponent = static_cast<std::uint64_t>(random.Range(1000, 1100));
        // Clears the 11 exponent bits and sets the chosen ones; sign and mantissa stay random. A
        // field of 1000 to 1099 less the bias of 1023 gives powers of two from -23 to 76, so no
        // infinity or NaN, whose field is 0x7ff, can arise.
        const std::uint64_t bits = (raw & ~(std::uint64_t{0x7ff} << 52)) | (exponent << 52);
        double d;
        std::memcpy(&d, &bits, 8);
        values.push_back(d);
    }
    for (double d : values) {
        char buffer[64];
        // to_chars writes no terminating NUL, so the returned end pointer bounds the string. The
        // shortest form of a double is far below 64 characters.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
        EXPECT_EQ(ShortestDecimal(d), std::string(buffer, end));
    }
}

// A tape parses one text after another, each on its own.
TEST(JsonParsers, ATapeReadsEachTextAnew) {
    JsonTape tape;
    ASSERT_EQ(tape.Parse("[1, 2, 3]", 64), "");
    // The second text differs in kind and size from the first, so values left over from [1, 2, 3]
    // would show in the root's kind or its member count.
    ASSERT_EQ(tape.Parse(R"({"a": 7})", 64), "");
    EXPECT_EQ(tape.Root().Kind(), JsonKind::Object);
    EXPECT_EQ(tape.Root().Object().size(), 1u);
}

}  // namespace
}  // namespace duorun
