/*
 * Turns arguments into text for composite format strings such as "{0,6:F2}". Numbers are first
 * broken into a Decimal, a string of decimal digits with an exponent, so that rounding, grouping
 * and layout work on digits instead of binary fractions. FormatValue picks the layout for one
 * argument, ScanFormat walks the format string and hands literals and items to callbacks, and
 * FormatInto joins the two under a length limit. FormatList falls back to the format string itself
 * when something is wrong. FormatMemo runs the same build but notes what each item shows, so an
 * unchanged text is returned without being built again.
 */
#include "host/text/format.h"
#include "host/text/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/core/unicode.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// A finite number in decimal: value = 0.d1d2d3... x 10^exponent, so `exponent` is the count
// of digits before the decimal point. Zero has no digits.
struct Decimal {
    bool negative = false;
    // Once normalized, there are no zeros at either end: 1200 is "12" with exponent 4, and 0.05 is
    // "5" with exponent -1.
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// Each leading zero removed lowers the exponent by one, while trailing zeros go without changing
// the value: "0050" with exponent 4 becomes "5" with exponent 2, still 50. The sign is left alone,
// so a zero can stay negative and the layouts have to check for it.
void Normalize(Decimal& d) {
    const std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.resize(last + 1);
}

Decimal FromUnsigned(std::uint64_t v, bool negative) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    Decimal d;
    d.negative = negative;
    d.digits.assign(buf, end);
    // An integer has all its digits before the point, so the count is taken before Normalize
    // strips the trailing zeros.
    d.exponent = static_cast<int>(d.digits.size());
    Normalize(d);
    return d;
}

Decimal FromSigned(std::int64_t v) {
    // Negating the lowest 64-bit value would overflow, so v + 1 is negated and the missing one is
    // added back in unsigned arithmetic.
    const std::uint64_t magnitude =
        v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1u : static_cast<std::uint64_t>(v);
    return FromUnsigned(magnitude, v < 0);
}

// From the shortest scientific form, "d.ddde+XX", that reads back as the same value.
template <class T>
Decimal FromFloating(T v) {
    // For 125 the text is "1.25e+02": the digits are "125", and the exponent goes from 2 to 3
    // because a Decimal has its point before the first digit.
    const std::string scientific = ShortestScientific(std::abs(v));
    const std::string_view text(scientific);
    Decimal d;
    d.negative = std::signbit(v);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    int exponent = 0;
    // from_chars does not accept a leading plus, so that is stepped over; a minus is left for it
    // to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    d.exponent = exponent + 1;
    Normalize(d);
    return d;
}

// Rounds to `decimals` digits after the point, halves away from zero.
void RoundDecimals(Decimal& d, int decimals) {
    // The number of leading digits that survive. It is negative when even the first digit lies
    // more than one place beyond the last one kept, as for 0.05 at 0 decimals, and the result is
    // then zero.
    const long keep = static_cast<long>(d.exponent) + decimals;
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (keep >= static_cast<long>(d.digits.size())) return;
    // One digit decides, and the sign is held apart, so a half always grows the magnitude. For 0.5
    // at 0 decimals keep is 0: no digit is left, and the carry below makes it 1.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        long i = keep - 1;
        for (; i >= 0; --i) {
            char& c = d.digits[static_cast<std::size_t>(i)];
            if (c == '9') {
                c = '0';
            } else {
                ++c;
                break;
            }
        }
        // The carry ran through every kept digit: 9.96 at 1 decimal goes from "99" to "00" and
        // then "100" with exponent 2, which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    Normalize(d);
}

// Rounds to `significant` digits in all, halves away from zero.
void RoundSignificant(Decimal& d, int significant) {
    if (d.digits.empty()) return;
    // The decimals may be negative, which rounds to the left of the point: 12345 at 2 significant
    // digits has exponent 5, so -3 decimals keep "12" and give 12000.
    RoundDecimals(d, significant - d.exponent);
}

// The digits before the point, with the zeros Normalize removed put back: "12" with exponent 4
// gives "1200". Values below 1 give an empty string, and the caller decides whether a zero is
// shown.
std::string IntegerDigits(const Decimal& d) {
    if (d.exponent <= 0) return {};
    std::string out = d.digits.substr(0, static_cast<std::size_t>(d.exponent));
    out.resize(static_cast<std::size_t>(d.exponent), '0');
    return out;
}

// The first `count` digits after the point.
std::string FractionDigits(const Decimal& d, int count) {
    std::string out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Negative positions are the zeros between the point and the first digit: 0.05 has
        // exponent -1, so its first decimal is '0' and its second is digit 0, '5'. Nothing is
        // rounded here; the caller does that first.
        const long at = static_cast<long>(d.exponent) + i;
        out.push_back(at >= 0 && at < static_cast<long>(d.digits.size())
                          ? d.digits[static_cast<std::size_t>(at)]
                          : '0');
    }
    return out;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        // Digits still to come: a comma follows whenever that is a multiple of three, so 1234567
        // gets one after the 1 (6 left) and after the 4 (3 left).
        const std::size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string Fixed(Decimal d, int decimals, bool grouping) {
    RoundDecimals(d, decimals);
    std::string integer = IntegerDigits(d);
    if (integer.empty()) integer.push_back('0');
    // Judged after rounding, so -0.004 at 2 decimals shows as 0.00 without a minus.
    std::string out = (d.negative && !d.IsZero()) ? "-" : "";
    out += grouping ? Grouped(integer) : integer;
    if (decimals > 0) {
        out.push_back('.');
        out += FractionDigits(d, decimals);
    }
    return out;
}

std::string Exponential(Decimal d, int decimals, bool upper) {
    // Can be judged before rounding, because at least one significant digit is kept and a nonzero
    // number never rounds to zero here.
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    int exponent = 0;
    if (!d.digits.empty()) {
        RoundSignificant(d, decimals + 1);
        // Read after rounding, so a carry counts: 999.9 at 2 decimals becomes "1" with exponent 4
        // and shows as 1.00e+003.
        exponent = d.exponent - 1;
    }
    std::string mantissa = d.digits;
    mantissa.resize(static_cast<std::size_t>(decimals) + 1, '0');
    if (d.digits.empty()) mantissa.assign(static_cast<std::size_t>(decimals) + 1, '0');
    out.push_back(mantissa[0]);
    if (decimals > 0) {
        out.push_back('.');
        out += mantissa.substr(1);
    }
    out.push_back(upper ? 'E' : 'e');
    out.push_back(exponent < 0 ? '-' : '+');
    std::string e = std::to_string(std::abs(exponent));
    if (e.size() < 3) e.insert(0, 3 - e.size(), '0');
    return out + e;
}

// The number as written: all digits, fixed notation for integers and exponents -5..14,
// else E+XX.
std::string General(Decimal d, int significant, bool integral) {
    // A precision of 0 keeps every digit. Zero then returns early, which also drops the sign of a
    // negative zero and keeps digits[0] below valid.
    if (significant > 0) RoundSignificant(d, significant);
    if (d.digits.empty()) return "0";
    const std::string sign = d.negative ? "-" : "";
    const int scientific = d.exponent - 1;
    // With a precision, integers too switch to the exponent form once the exponent reaches it.
    const bool exponentForm = significant > 0
                                  ? (scientific < -5 || scientific >= significant)
                                  : (!integral && (scientific < -5 || scientific >= 15));
    // For 123456 at 3 significant digits the rounded exponent is 5, which is not below 3, so it
    // shows as 1.23E+05. Without a precision an integer is written out in full at any size.
    if (exponentForm) {
        std::string out = sign;
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out += d.digits.substr(1);
        }
        out += scientific < 0 ? "E-" : "E+";
        std::string e = std::to_string(std::abs(scientific));
        if (e.size() < 2) e.insert(e.begin(), '0');
        return out + e;
    }
    std::string integer = IntegerDigits(d);
    if (integer.empty()) integer.push_back('0');
    // The digits left over after the point: 1.25 has 3 - 1 = 2 and 0.05 has 1 + 1 = 2, while 1200
    // has 2 - 4 = -2 and so gets no point.
    const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
    std::string out = sign;
    out += integer;
    if (decimals > 0) {
        out.push_back('.');
        out += FractionDigits(d, decimals);
    }
    return out;
}

std::string Hex(const FormatArg& v, int width, bool upper) {
    std::uint64_t bits;
    if (v.GetKind() == FormatArg::Kind::Unsigned) {
        bits = v.Unsigned();
    } else {
        // -1 shows as FFFFFFFF, while a value just below the 32-bit range takes all sixteen
        // digits.
        const std::int64_t s = v.Signed();
        // Negative values show their two's complement at the narrowest of 32 and 64 bits.
        bits = (s < 0 && s >= INT32_MIN) ? static_cast<std::uint32_t>(static_cast<std::int32_t>(s))
                                         : static_cast<std::uint64_t>(s);
    }
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, bits, 16).ptr;
    std::string out(buf, end);
    if (upper)
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The width is a minimum: longer values are not cut.
    if (static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
    return out;
}

// ---- custom numeric formats

// Where a custom format's placeholders are, from a first pass over it.
struct CustomShape {
    int intPlaceholders = 0;
    // Index among the integer placeholders of the first '0', or -1 without one. From there on
    // digits are always shown: "#,##0.0#" has 4 integer placeholders and its first zero at 3.
    int firstIntZero = -1;
    int fracPlaceholders = 0;
    // Index among the decimal placeholders of the last '0', or -1 without one. Decimals up to it
    // are always shown, and zeros after it are trimmed.
    int lastFracZero = -1;
    bool grouping = false;
    // the number's decimal exponent moves by this: + 2 per %, - 3 per scaling comma
    int shift = 0;
};

// Counts placeholders without producing text. It must step over escapes and quoted text just as
// Custom does, or the counts would not match the placeholders Custom meets.
CustomShape ShapeOf(std::string_view f) {
    int intPlaceholders = 0;
    int firstIntZero = -1;
    int fracPlaceholders = 0;
    int lastFracZero = -1;
    bool seenPoint = false;
    bool grouping = false;
    int scaleCommas = 0;
    int pendingCommas = 0;
    int percents = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t close = f.find(c, i + 1);
            // A quote that is never closed runs to the end of the format.
            i = close == std::string_view::npos ? f.size() : close;
            continue;
        }
        if (c == '0' || c == '#') {
            if (seenPoint) {
                if (c == '0') lastFracZero = fracPlaceholders;
                ++fracPlaceholders;
            } else {
                // A comma's meaning depends on what follows it. With another integer placeholder
                // after it, it asks for grouping; with the point or the end of the format after
                // it, it scales by a thousand.
                if (pendingCommas > 0) grouping = true;
                pendingCommas = 0;
                if (c == '0' && firstIntZero < 0) firstIntZero = intPlaceholders;
                ++intPlaceholders;
            }
        } else if (c == ',') {
            if (!seenPoint && intPlaceholders > 0) ++pendingCommas;
        } else if (c == '.') {
            if (!seenPoint) {
                seenPoint = true;
                scaleCommas = pendingCommas;
                pendingCommas = 0;
            }
        } else if (c == '%') {
            ++percents;
        }
    }
    // Without a point, the commas still pending at the end are the scaling ones: "0,," has two, so
    // the shift is -6 and 12345678 shows as 12.
    if (!seenPoint) scaleCommas = pendingCommas;

    return {intPlaceholders, firstIntZero, fracPlaceholders,
            lastFracZero,    grouping,     2 * percents - 3 * scaleCommas};
}

// The number as a custom format of this shape shows it: moved by its % and scaling commas,
// and rounded to its decimals.
Decimal Rounded(Decimal d, const CustomShape& shape) {
    d.exponent += shape.shift;
    // Zero must keep exponent 0: shifted by a percent sign to 2, it would get "00" as its integer
    // digits.
    if (d.digits.empty()) d.exponent = 0;
    RoundDecimals(d, shape.fracPlaceholders);
    return d;
}

// Lays a number out in two passes: ShapeOf gives the counts needed to round and pad, then the
// format is walked again and the digits are dealt out to its placeholders, with literal text in
// between.
std::string Custom(Decimal d, std::string_view f) {
    const CustomShape shape = ShapeOf(f);
    const int intPlaceholders = shape.intPlaceholders;
    const int firstIntZero = shape.firstIntZero;
    const int fracPlaceholders = shape.fracPlaceholders;
    const int lastFracZero = shape.lastFracZero;
    const bool grouping = shape.grouping;
    d = Rounded(std::move(d), shape);
    std::string integer = IntegerDigits(d);
    // Counts the placeholders from the first '0' to the point: "#00" has 3 - 1 = 2, so 5 shows as
    // 05.
    const int minInt = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;
    if (static_cast<int>(integer.size()) < minInt)
        integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    const int minFrac = lastFracZero + 1;
    std::string fraction = FractionDigits(d, fracPlaceholders);
    // With "0.0##", 1.5 has the decimals "500", which are trimmed to the one digit its '0'
    // demands.
    while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0')
        fraction.pop_back();

    // Pass 2: the text.
    std::string out = (d.negative && !d.IsZero()) ? "-" : "";
    const int length = static_cast<int>(integer.size());
    // The comma depends on the digits still to come, not on the text so far, so literals among the
    // placeholders do not move it.
    auto emitDigit = [&](int index) {
        out.push_back(integer[static_cast<std::size_t>(index)]);
        const int left = length - 1 - index;
        if (grouping && left > 0 && left % 3 == 0) out.push_back(',');
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool seenPoint = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '\\') {
            if (i + 1 < f.size()) out.push_back(f[++i]);
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t close = f.find(c, i + 1);
            const std::size_t stop = close == std::string_view::npos ? f.size() : close;
            out.append(f.substr(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        if ((c == '0' || c == '#') && !seenPoint) {
            const int k = intSeen++;
            // 1234 in "0-00" has one digit more than there are placeholders, so the first one
            // takes "12", and the result is 12-34.
            if (k == 0) {
                // Digits beyond the placeholders all go where the first one stands.
                for (int j = 0; j <= length - intPlaceholders; ++j) emitDigit(j);
            } else {
                // Placeholders line up with the digits from the right. With 2 digits for 4
                // placeholders, numbers 0 and 1 show nothing and number 2 shows digit 0.
                const int index = k - (intPlaceholders - length);
                if (index >= 0) emitDigit(index);
            }
            continue;
        }
        if ((c == '0' || c == '#') && seenPoint) {
            const int k = fracSeen++;
            if (k < static_cast<int>(fraction.size()))
                out.push_back(fraction[static_cast<std::size_t>(k)]);
            continue;
        }
        if (c == '.') {
            // Only the first point counts; later ones are dropped.
            if (!seenPoint) {
                seenPoint = true;
                // No placeholder before the point: the integer digits, if any, stand here.
                if (intPlaceholders == 0)
                    for (int j = 0; j < length; ++j) emitDigit(j);
                // The point goes when no decimals are left: 5 in "0.##" shows as 5.
                if (!fraction.empty()) out.push_back('.');
            }
            continue;
        }
        if (c == ',') continue;
        // A percent sign is copied here as well; its factor of 100 is already in the exponent.
        out.push_back(c);
    }
    return out;
}

// One letter and up to two digits. A letter no standard format uses passes too, and FormatValue
// then refuses it instead of taking it for custom text.
bool IsStandard(std::string_view f) {
    if (f.empty() || f.size() > 3) return false;
    if (!std::isalpha(static_cast<unsigned char>(f[0]))) return false;
    for (std::size_t i = 1; i < f.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return false;
    return true;
}

}  // namespace

// Writes one argument into `out`, replacing what was there. Returns false, with `out` untouched,
// when the letter is unknown or is D or X on a value that is not an integer. Text and bools ignore
// the format.
bool FormatValue(const FormatArg& v, std::string_view f, std::string& out) {
    using Kind = FormatArg::Kind;
    switch (v.GetKind()) {
        case Kind::Text:
            out = v.Text();
            return true;
        case Kind::Bool:
            out = v.Bool() ? "True" : "False";
            return true;
        default:
            break;
    }
    const bool integral = v.GetKind() == Kind::Signed || v.GetKind() == Kind::Unsigned;
    Decimal d;
    if (v.GetKind() == Kind::Signed) {
        d = FromSigned(v.Signed());
    } else if (v.GetKind() == Kind::Unsigned) {
        d = FromUnsigned(v.Unsigned(), false);
    } else {
        const double x = v.GetKind() == Kind::Float ? v.Float() : v.Double();
        // NaN and the infinities have no decimal digits, so they leave before the conversion and
        // take no notice of the format.
        if (std::isnan(x)) {
            out = "NaN";
            return true;
        }
        if (std::isinf(x)) {
            out = x < 0 ? "-Infinity" : "Infinity";
            return true;
        }
        // A float is converted as a float: widened to double first, 0.1f would show the extra
        // digits of its binary value.
        d = v.GetKind() == Kind::Float ? FromFloating(v.Float()) : FromFloating(v.Double());
    }

    if (!IsStandard(f)) {
        out = f.empty() ? General(d, 0, integral) : Custom(d, f);
        return true;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
    const bool hasPrecision = f.size() > 1;
    // IsStandard lets through two digits at most, so the precision is 99 or less.
    const int precision = hasPrecision ? std::atoi(std::string(f.substr(1)).c_str()) : 0;
    switch (letter) {
        case 'G':
        case 'R':
            // R ignores its precision, and G0 means the same as G.
            out = General(d, letter == 'G' ? precision : 0, integral);
            return true;
        case 'D': {
            if (!integral) return false;
            std::string digits = IntegerDigits(d);
            if (digits.empty()) digits.push_back('0');
            // For D the precision is a minimum digit count that leaves out the sign: -5 with D3
            // shows as -005.
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            out = d.negative ? "-" : "";
            out += digits;
            return true;
        }
        case 'F':
            out = Fixed(d, hasPrecision ? precision : 2, false);
            return true;
        case 'N':
            out = Fixed(d, hasPrecision ? precision : 2, true);
            return true;
        case 'P':
            // Times 100 by moving the point, which is exact: 0.125 shows as 12.50 %. Zero keeps
            // its exponent.
            d.exponent += d.digits.empty() ? 0 : 2;
            out = Fixed(d, hasPrecision ? precision : 2, true);
            out += " %";
            return true;
        case 'E':
            out = Exponential(d, hasPrecision ? precision : 6, f[0] == 'E');
            return true;
        case 'X':
            if (!integral) return false;
            // Works from the argument itself, since a negative value's bits cannot be read off its
            // decimal digits.
            out = Hex(v, precision, f[0] == 'X');
            return true;
        default:
            return false;
    }
}

namespace {

// Reads a composite format: `literal(c)` for each character shown as it is, `item(index,
// width, spec)` for each format item, in order, with a valid argument number; `item` returns
// what is wrong with the item (its format does not apply to the argument, the text grows too
// long) / null. Null when the format is well formed / else what is wrong with it.
template <class Literal, class Item>
const char* ScanFormat(std::string_view format, std::size_t count, Literal&& literal, Item&& item) {
    const std::size_t n = format.size();
    std::size_t i = 0;
    auto digit = [&](std::size_t at) { return at < n && format[at] >= '0' && format[at] <= '9'; };
    auto skipSpaces = [&] {
        while (i < n && format[i] == ' ') ++i;
    };
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                literal('}');
                i += 2;
                continue;
            }
            return "a '}' that closes nothing";
        }
        if (c != '{') {
            literal(c);
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            literal('{');
            i += 2;
            continue;
        }
        // A format item.
        ++i;
        if (!digit(i)) return "a format item without an argument number";
        std::size_t index = 0;
        // The cap stops the loop long before the index could overflow; a digit still waiting after
        // it means the number is too large.
        while (digit(i) && index < 1000000)
            index = index * 10 + static_cast<std::size_t>(format[i++] - '0');
        if (digit(i)) return "an argument number too large";
        // Spaces may follow the number and surround the alignment, but none may stand before the
        // number.
        skipSpaces();
        long width = 0;
        if (i < n && format[i] == ',') {
            ++i;
            skipSpaces();
            const bool left = i < n && format[i] == '-';
            if (left) ++i;
            if (!digit(i)) return "an alignment without digits";
            while (digit(i) && width <= kMaxFormatAlignment)
                width = width * 10 + (format[i++] - '0');
            static_assert(kMaxFormatAlignment == 1000, "the message names the limit");
            if (width > kMaxFormatAlignment) return "an alignment wider than 1000";
            if (left) width = -width;
            skipSpaces();
        }
        std::string_view spec;
        if (i < n && format[i] == ':') {
            const std::size_t start = ++i;
            while (i < n && format[i] != '}' && format[i] != '{') ++i;
            // A spec ends at the first '}' and cannot hold a brace, not even a doubled one.
            if (i >= n || format[i] == '{') return "a format item that is not closed";
            spec = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') return "a format item that is not closed";
        ++i;
        // Checked before the callback runs, so callbacks can index the arguments without a check
        // of their own.
        if (index >= count) return "an argument number beyond the arguments given";
        if (const char* problem = item(index, width, spec)) return problem;
    }
    return nullptr;
}

void WarnMalformed(std::string_view format, const char* problem) {
    // The log belongs to the world, so without a current one the warning is dropped.
    World* world = World::Current();
    if (!world) return;
    std::string message = "malformed format string \"";
    // A long format is named by its start (whole characters): the warning may come every frame.
    constexpr std::size_t kShown = 200;
    if (format.size() <= kShown) {
        message.append(format);
        message += '"';
    } else {
        std::size_t cut = 0;
        // Moves on by whole characters while the next one still ends within the limit, so a
        // multi-byte character is never split.
        while (cut + ReadCodePoint(format, cut).length <= kShown)
            cut += ReadCodePoint(format, cut).length;
        message.append(format.substr(0, cut));
        message += "\u2026\" (" + std::to_string(format.size()) + " bytes)";
    }
    message += ": ";
    message += problem;
    world->GetLog().Warning(message);
}

// Builds the text into `out`, telling `seen(index, spec)` of each item first; the problem, if
// the format is malformed.
template <class Seen>
const char* FormatInto(std::string_view format, const FormatArg* args, std::size_t count,
                       std::string& out, Seen&& seen) {
    // Shared by all the items, so its buffer is reused from one to the next.
    std::string value;
    static_assert(kMaxFormattedLength == 16384, "the message names the limit");
    constexpr const char* kTooLong = "a text longer than 16384 bytes";
    const char* problem = ScanFormat(
        format, count, [&](char c) { out.push_back(c); },
        [&](std::size_t index, long width, std::string_view spec) -> const char* {
            seen(index, spec);
            if (!FormatValue(args[index], spec, value))
                return "a format that does not apply to its argument";
            // Widths count bytes. A positive one pads in front, so "ab" at width 6 gets 4 spaces
            // before it; a negative one pads behind.
            const std::size_t w = static_cast<std::size_t>(std::labs(width));
            const std::size_t padding = value.size() < w ? w - value.size() : 0;
            // Checked before the text grows: items that would make it too long are never built.
            if (out.size() + padding + value.size() > kMaxFormattedLength) return kTooLong;
            if (width > 0) out.append(padding, ' ');
            out += value;
            if (width < 0) out.append(padding, ' ');
            return nullptr;
        });
    // Literals are added unchecked during the scan, so text after the last item can still pass the
    // limit.
    if (!problem && out.size() > kMaxFormattedLength) return kTooLong;
    return problem;
}

}  // namespace

std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count) {
    // No reserve: a short text (most UI labels) then stays in the string's own buffer, so
    // formatting a label every frame allocates nothing.
    std::string out;
    const char* problem =
        FormatInto(format, args, count, out, [](std::size_t, std::string_view) {});
    if (!problem) return out;
    WarnMalformed(format, problem);
    // The caller gets the format as written, not the part built before the problem.
    return std::string(format);
}

// ---- the memo

bool FormatMemo::Shown::operator==(const Shown& other) const {
    // Note resets every field it does not use, so comparing them all is exact whatever the kind.
    return kind == other.kind && whole == other.whole && negative == other.negative &&
           exponent == other.exponent && bits == other.bits && digits == other.digits;
}

// Stores what decides the item's text rather than the text itself. Equal notes must mean equal
// text under the same format; the reverse need not hold and costs only a rebuild.
void FormatMemo::Note(Shown& now, const FormatArg& arg, const Item& item) {
    now.kind = arg.GetKind();
    now.whole = false;
    now.negative = false;
    now.exponent = 0;
    now.bits = 0;
    now.digits.clear();
    using Kind = FormatArg::Kind;
    switch (now.kind) {
        case Kind::Text:
            now.digits.assign(arg.Text());
            return;
        case Kind::Bool:
            now.bits = arg.Bool();
            return;
        case Kind::Signed:
            now.bits = static_cast<std::uint64_t>(arg.Signed());
            return;
        case Kind::Unsigned:
            now.bits = arg.Unsigned();
            return;
        case Kind::Float:
        case Kind::Double:
            break;
    }
    const double x = now.kind == Kind::Float ? arg.Float() : arg.Double();
    // Only custom formats have their rounding followed here. With F2, 1.001 and 1.002 look alike
    // but are noted as different.
    if (!std::isfinite(x) || !item.custom) {
        // Shown in full: told apart by every bit.
        std::memcpy(&now.bits, &x, sizeof x);
        return;
    }
    // Below 2^23 (2^52 for a double) every half is a value of the type, so no half lies
    // between a number and its shortest decimal form: shown as a whole number, both round
    // alike, and the number rounded tells it.
    const double halvesExact = now.kind == Kind::Float ? 8388608.0 : 4503599627370496.0;
    if (item.shift == 0 && item.decimals == 0 && std::fabs(x) < halvesExact) {
        // std::round takes halves away from zero as RoundDecimals does. Adding 0.0 turns a
        // negative zero into a positive one, so -0.3 and 0.3, both shown as 0, get the same note.
        const double whole = std::round(x) + 0.0;
        std::memcpy(&now.bits, &whole, sizeof whole);
        now.whole = true;
        return;
    }
    // Rounded reads only these two fields. With "0.0", 1.21 and 1.23 both come out as "12" with
    // exponent 1, so moving between them keeps the text.
    CustomShape shape;
    shape.shift = item.shift;
    shape.fracPlaceholders = item.decimals;
    Decimal d = Rounded(
        now.kind == Kind::Float ? FromFloating(arg.Float()) : FromFloating(arg.Double()), shape);
    now.negative = d.negative && !d.IsZero();
    now.exponent = d.exponent;
    now.digits = d.digits;
}

// Returns a reference to text_, which the next call may rewrite.
const std::string& FormatMemo::TextOf(std::string_view format, const FormatArg* args,
                                      std::size_t count) {
    // The same format as last time: what each item shows now, against what it showed.
    if (known_ && count == argCount_ && format == format_) {
        bool same = true;
        for (std::size_t i = 0; i < plan_.size() && same; ++i) {
            // The planned indices were checked against this same argument count when the plan was
            // made, so they fit args.
            Note(scratch_, args[plan_[i].index], plan_[i]);
            same = scratch_ == shown_[i];
        }
        if (same) return text_;
    }
    // Read the format again, with what each item shows, and build the text.
    known_ = false;
    plan_.clear();
    text_.clear();
    std::size_t items = 0;
    const char* problem =
        FormatInto(format, args, count, text_, [&](std::size_t index, std::string_view spec) {
            Item item{index, false, 0, 0};
            // The same choice FormatValue makes: an empty spec is general, a standard one goes by
            // its letter, and the rest are custom.
            if (!spec.empty() && !IsStandard(spec)) {
                const CustomShape shape = ShapeOf(spec);
                item = {index, true, shape.shift, shape.fracPlaceholders};
            }
            plan_.push_back(item);
            // shown_ only grows, so its strings keep their buffers; plan_ tells how many entries
            // are current.
            if (items == shown_.size()) shown_.emplace_back();
            Note(shown_[items++], args[index], item);
        });
    // known_ is still false here, so the next call scans the format afresh.
    if (problem) {
        // Told every time, as Format does; nothing is kept.
        WarnMalformed(format, problem);
        text_.assign(format);
        return text_;
    }
    format_.assign(format);
    argCount_ = count;
    // Set last, once the format, count, plan, notes and text all belong together.
    known_ = true;
    return text_;
}

}  // namespace duorun
