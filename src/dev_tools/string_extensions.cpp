/*
 * Builds display text, cleaned names and colour tags as new strings. Name cleaning goes through
 * the string form of Replace, which cuts the text at separators and joins what is left, while the
 * casing and spacing functions walk the text and look at neighbouring characters. Characters are
 * tested one byte at a time with the C library's functions, so a multi-byte character is not
 * treated as one letter. The only lasting state is the list of forbidden characters, built on
 * first use.
 */
#include "dev_tools/string_extensions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace duorun {
namespace {

// The cast is needed here and in the helpers below: the C character functions are undefined for
// negative values other than EOF, which a signed char can hold.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Join(const std::vector<std::string_view>& pieces, std::string_view between) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += between;
        out += pieces[i];
    }
    return out;
}

int Byte(float channel) {
    // A NaN or infinite channel becomes 0 before the clamp, so the conversion to int gets a finite
    // number. A channel of 0.5 gives 127.5, which rounds to 128.
    const float c = std::clamp(std::isfinite(channel) ? channel : 0.0f, 0.0f, 1.0f);
    return static_cast<int>(std::lround(c * 255.0f));
}

}  // namespace

const std::vector<char>& StringExtensions::INVALID_FILE_NAME_CHARACTERS() {
    static const std::vector<char> characters = [] {
        std::vector<char> list{'"', '<', '>', '|', ':', '*', '?', '\\', '/'};
        for (int c = 0; c < 32; ++c) list.push_back(static_cast<char>(c));
        return list;
    }();
    return characters;
}

std::string StringExtensions::SetColor(std::string_view value, const Color& color) {
    // Eight digits and the terminator take nine bytes; Byte stays within 0 to 255, so no channel
    // needs a third digit.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", Byte(color.r), Byte(color.g), Byte(color.b),
                  Byte(color.a));
    return SetColor(value, std::string_view(hex));
}

std::string StringExtensions::SetColor(std::string_view value, std::string_view color) {
    std::string out = "<color=";
    out += color;
    out += '>';
    out += value;
    out += "</color>";
    return out;
}

// Scans from the left and takes the first separator in list order that matches, so a longer one
// must come before its own prefix. With "-" as newValue, "xaby" gives "x-by" for the list "a",
// "ab", but "x-y" for "ab", "a".
std::string StringExtensions::Replace(std::string_view value,
                                      const std::vector<std::string>& separators,
                                      std::string_view newValue) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t matched = 0;
        for (const std::string& s : separators) {
            if (!s.empty() && value.substr(i, s.size()) == s) {
                matched = s.size();
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        // Leading, trailing and adjacent separators leave no piece: ",a,,b," with "-" becomes
        // "a-b".
        if (i > start) pieces.push_back(value.substr(start, i - start));
        i += matched;
        start = i;
    }
    // Keeps the tail after the last separator. A text made only of separators has no pieces and
    // becomes empty.
    if (start < value.size()) pieces.push_back(value.substr(start));
    return Join(pieces, newValue);
}

std::string StringExtensions::Replace(std::string_view value, const std::vector<char>& separators,
                                      std::string_view newValue) {
    std::vector<std::string> asText;
    asText.reserve(separators.size());
    // Each character becomes a string of length 1, even the null character, which would otherwise
    // be ignored as an empty separator.
    for (const char c : separators) asText.emplace_back(1, c);
    return Replace(value, asText, newValue);
}

std::string StringExtensions::ToValidFileName(std::string_view value) {
    if (value.empty()) return std::string(value);
    return Replace(value, INVALID_FILE_NAME_CHARACTERS(), "");
}

std::string StringExtensions::ToValidClassName(std::string_view value) {
    if (value.empty()) return std::string(value);
    // This must be a copy: adding to the shared list would make file names lose these characters
    // too.
    std::vector<char> characters = INVALID_FILE_NAME_CHARACTERS();
    for (const char c : {'[', ']', ' ', '{', '}', '(', ')'}) characters.push_back(c);
    return Replace(value, characters, "");
}

std::string StringExtensions::ToTitleCase(std::string_view value) {
    std::string out(value);
    std::size_t i = 0;
    while (i < out.size()) {
        if (IsSpace(out[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < out.size() && !IsSpace(out[end])) ++end;
        // A word with no lower-case letter counts as an acronym, digits and punctuation included:
        // "ABC heLLO" becomes "ABC Hello".
        const bool acronym =
            std::all_of(out.begin() + static_cast<std::ptrdiff_t>(i),
                        out.begin() + static_cast<std::ptrdiff_t>(end),
                        [](char c) { return !std::islower(static_cast<unsigned char>(c)); });
        if (!acronym) {
            out[i] = Upper(out[i]);
            for (std::size_t k = i + 1; k < end; ++k) out[k] = Lower(out[k]);
        }
        i = end;
    }
    return out;
}

std::string StringExtensions::ToTitleCaseUnmodified(std::string_view value) {
    std::string out(value);
    if (out.empty()) return out;
    if (!IsSpace(out[0])) out[0] = Upper(out[0]);
    // The loop stops one short of the end because it looks one character ahead. "my bigBox"
    // becomes "My BigBox".
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (IsSpace(out[i]) && !IsSpace(out[i + 1])) out[i + 1] = Upper(out[i + 1]);
    return out;
}

std::string StringExtensions::ToDisplayValue(std::string_view value) {
    std::string out;
    if (value.empty()) return out;
    // At most one space is added per character, so twice the length is enough for the whole
    // result.
    out.reserve(value.size() * 2);
    out += value[0];
    for (std::size_t i = 1; i < value.size(); ++i) {
        // Runs of capitals are split as well: "HTTPServer" becomes "H T T P Server".
        if (IsUpper(value[i]) && value[i - 1] != ' ') out += ' ';
        out += value[i];
    }
    return out;
}

std::string StringExtensions::ToTaggedDisplayValue(std::string_view value, std::string_view tag,
                                                   int stripLengthEnd) {
    std::string_view shown = value;
    if (!tag.empty() && value.size() >= tag.size() &&
        value.substr(value.size() - tag.size()) == tag) {
        // The cut is held between 0 and the text's length: a negative count removes nothing, and
        // one that is too large leaves an empty text instead of wrapping the subtraction.
        const std::size_t cut =
            std::min(value.size(), static_cast<std::size_t>(std::max(stripLengthEnd, 0)));
        shown = value.substr(0, value.size() - cut);
    }
    std::string out = "[";
    out += tag;
    out += "] ";
    out += ToDisplayValue(shown);
    return out;
}

// Strips exactly the tag: "FadeTween" with "Tween" loses 5 characters and gives "[Tween] Fade". A
// value without that ending keeps its whole text after the tag.
std::string StringExtensions::ToTaggedDisplayValue(std::string_view value, std::string_view tag) {
    return ToTaggedDisplayValue(value, tag, static_cast<int>(tag.size()));
}

}  // namespace duorun
