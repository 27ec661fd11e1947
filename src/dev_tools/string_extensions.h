// StringExtensions: the string utilities of the development tools. Every operation returns a
// new string and leaves its argument unchanged. Texts are UTF-8 and read as Unicode code points
// (host/core/unicode.h): a character is a code point, letter case and white space are Unicode's
// (for the scripts that header names), and bytes that are not UTF-8 pass through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/math.h"

namespace duorun {

class StringExtensions {
public:
    // The characters a file name must not contain, here or on the other desktop systems a
    // file may travel to: the control characters and " < > | : * ? \ /.
    static const std::vector<char>& INVALID_FILE_NAME_CHARACTERS();

    // "<color={0}>{1}</color>": the colour as eight hexadecimal digits RRGGBBAA, or a colour
    // text as it is.
    static std::string SetColor(std::string_view value, const Color& color);
    static std::string SetColor(std::string_view value, std::string_view color);
    // Splits at every occurrence of any separator, drops empty pieces, and joins the rest with
    // `newValue` between them. Empty separators are ignored.
    static std::string Replace(std::string_view value, const std::vector<std::string>& separators,
                               std::string_view newValue);
    static std::string Replace(std::string_view value, const std::vector<char>& separators,
                               std::string_view newValue);
    // Without the characters a file name must not contain; an empty text as it is.
    static std::string ToValidFileName(std::string_view value);
    // The same, without "[", "]", " ", "{", "}", "(" and ")" either.
    static std::string ToValidClassName(std::string_view value);
    // Title casing as the invariant culture does it: every word's first letter upper case and
    // the rest lower case, except words wholly in upper case (acronyms), which stay.
    static std::string ToTitleCase(std::string_view value);
    // The first letter, and every letter after white space, raised; nothing lowered.
    static std::string ToTitleCaseUnmodified(std::string_view value);
    // A space before every upper-case letter after the first, unless a space is already there:
    // GradientBackground -> Gradient Background.
    static std::string ToDisplayValue(std::string_view value);
    // "[tag] " and the display value of `value`, cut by `stripLengthEnd` characters first when
    // it ends with `tag`.
    static std::string ToTaggedDisplayValue(std::string_view value, std::string_view tag,
                                            int stripLengthEnd);
    static std::string ToTaggedDisplayValue(std::string_view value, std::string_view tag);
};

}  // namespace duorun
