// Composite formatting for UI texts: Format("Level {0}", 3) == "Level 3".
//
// A format item is {index[,alignment][:format]}:
// - index: the argument's number, from 0;
// - alignment: the minimum width, padded with spaces on the left (positive) or right
//   (negative);
// - format, for numbers (strings and booleans ignore it):
//   - empty, or G/R: the number as written (integers in full; floats and doubles in their
//     shortest form that reads back the same, switching to E notation below 1e-5 and from
//     1e15); Gn rounds to n significant digits and, integers too, switches to E notation when
//     the exponent is below -5 or at least n;
//   - standard: Dn (integers, at least n digits), Fn (n decimals, default 2), Nn (F with
//     thousands separators), Pn (times 100, n decimals, thousands separators, then " %"), En (one
//     digit, n decimals (default 6), "E+ddd"), Xn (integers in hexadecimal, at least n digits);
//   - anything else is a custom format: 0 (a digit, or 0), # (a digit if any), . (the decimal
//     point, shown only when decimals follow), , (thousands separators between digit
//     placeholders; directly left of the point it divides by 1000), % (times 100, shown),
//     \x and 'text' or "text" (literals); other characters show as themselves. Sections
//     (;) are not supported: ';' shows as itself.
// - Braces are written doubled: {{ and }}.
// Numbers round half away from zero in the decimal form of their value as written (so 0.15f
// with "0.0" gives "0.2", 2.5 with "0" gives "3"); a value that rounds to zero shows no minus
// sign. NaN and infinities read "NaN", "Infinity" and "-Infinity". The invariant form is used:
// '.' for the decimal point, ',' between thousands.
//
// A malformed format string (an unmatched brace, a missing or out-of-range index, a bad
// alignment, an unknown standard format, D or X on a non-integer) is never read out of
// bounds: Format logs one warning to the current world's log and returns the format string
// unchanged. So does a format beyond the limits: an alignment wider than kMaxFormatAlignment, or
// a text longer than kMaxFormattedLength bytes (which is never built: the text stops growing
// at the item that would pass the limit).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duorun {

// The widest alignment a format item may ask for.
inline constexpr long kMaxFormatAlignment = 1000;
// The longest text, in bytes, that a format may make.
inline constexpr std::size_t kMaxFormattedLength = 16384;

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };

    template <std::signed_integral T>
    requires(!std::same_as<T, char>) FormatArg(T v) : kind_(Kind::Signed), i_(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : kind_(Kind::Unsigned), u_(v) {}
    FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
    FormatArg(char c) : kind_(Kind::Text), text_(&c_, 1), c_(c) {}
    FormatArg(float v) : kind_(Kind::Float), f_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    // A view of its argument (and of itself, for a char): made and used within one call.
    FormatArg(const FormatArg&) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    Kind GetKind() const { return kind_; }
    std::int64_t Signed() const { return i_; }
    std::uint64_t Unsigned() const { return u_; }
    float Float() const { return f_; }
    double Double() const { return d_; }
    bool Bool() const { return b_; }
    std::string_view Text() const { return text_; }

private:
    Kind kind_;
    std::string_view text_;
    char c_ = 0;
    std::uint64_t u_ = 0;
    std::int64_t i_ = 0;
    float f_ = 0.0f;
    double d_ = 0.0;
    bool b_ = false;
};

// The formatted text; see the top of this file.
std::string FormatList(std::string_view format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list, sizeof...(Args));
    }
}

// Formats with one composite format again and again, as a label written every frame does:
// Text gives what Format gives, and a malformed format is told each time as there, but the
// text is built again only when an argument changed as far as its item shows it (a float shown
// with "00" changes when its rounded value does; an item with a standard format shows every
// change). The text stays valid until the next call.
class FormatMemo {
public:
    template <class... Args>
    const std::string& Text(std::string_view format, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return TextOf(format, nullptr, 0);
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            return TextOf(format, list, sizeof...(Args));
        }
    }
    const std::string& TextOf(std::string_view format, const FormatArg* args, std::size_t count);

private:
    // What one format item showed: its argument's kind and its value as far as the item tells
    // values apart (a number rounded as its custom format rounds it, else every bit).
    struct Shown {
        FormatArg::Kind kind = FormatArg::Kind::Text;
        // a number told by its value rounded to a whole one (in bits)
        bool whole = false;
        bool negative = false;
        int exponent = 0;
        std::uint64_t bits = 0;
        // the rounded number's digits, or the text
        std::string digits;
        bool operator==(const Shown& other) const;
    };
    // A format item: its argument, and how the item tells that argument's numbers apart.
    struct Item {
        std::size_t index = 0;
        // a custom format (its decimals and the shift of its % and scaling commas count)
        bool custom = false;
        int shift = 0;
        int decimals = 0;
    };
    static void Note(Shown& now, const FormatArg& arg, const Item& item);

    std::string format_;
    std::size_t argCount_ = 0;
    std::string text_;
    std::vector<Item> plan_;
    // what each item of plan_ showed in text_
    std::vector<Shown> shown_;
    Shown scratch_;
    // format_, plan_, shown_ and text_ hold a well-formed format's last text
    bool known_ = false;
};

// One value with one format (the part after the colon), as a format item would show it;
// false when the format does not apply to the value.
bool FormatValue(const FormatArg& value, std::string_view format, std::string& out);

}  // namespace duorun
