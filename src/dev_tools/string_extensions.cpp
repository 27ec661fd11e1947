/*
 * Text helpers that take a view and build a new string. The case and spacing methods first decode
 * the text into code points with Letters, decide on each code point, and copy the original bytes
 * wherever nothing changes. The separator methods work on bytes instead: both Replace forms, and
 * the file and class name methods on top of them, end in one split-and-join loop. Apart from the
 * list of forbidden file name characters, built once on first use, no state is kept between calls.
 */
#include "dev_tools/string_extensions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/core/unicode.h"

namespace duorun {
namespace {

// The text as code points, each with where its bytes are.
struct Letter {
    char32_t c;
    std::size_t at;
    std::size_t length;
};

// Records every code point with its byte offset and length, so "aé" gives offsets 0 and 1 with
// lengths 1 and 2. The reserve uses the byte count, an upper bound on the code points. The loop
// ends only because each read advances by at least one byte.
std::vector<Letter> Letters(std::string_view text) {
    std::vector<Letter> letters;
    letters.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = ReadCodePoint(text, i);
        letters.push_back({c.value, i, c.length});
        i += c.length;
    }
    return letters;
}

// Appends the letter as `c`: its own bytes when `c` is what it read as (so bytes that are not
// UTF-8 pass through as they are), else the UTF-8 of `c`.
void AppendAs(std::string& out, std::string_view text, const Letter& letter, char32_t c) {
    if (c == letter.c)
        out.append(text.substr(letter.at, letter.length));
    else
        AppendUtf8(out, c);
}

std::string Join(const std::vector<std::string_view>& pieces, std::string_view between) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += between;
        out += pieces[i];
    }
    return out;
}

// Maps a 0 to 1 channel to 0 to 255, rounding to nearest: 0.5 gives 127.5 and so 128. NaN and both
// infinities become 0 before the clamp, since a clamp lets NaN through and rounding it has no
// defined result.
int Byte(float channel) {
    const float c = std::clamp(std::isfinite(channel) ? channel : 0.0f, 0.0f, 1.0f);
    return static_cast<int>(std::lround(c * 255.0f));
}

}  // namespace

const std::vector<char>& StringExtensions::INVALID_FILE_NAME_CHARACTERS() {
    static const std::vector<char> characters = [] {
        std::vector<char> list{'"', '<', '>', '|', ':', '*', '?', '\\', '/'};
        // Codes 0 to 31 include the NUL character, so the list holds 41 entries and must be walked
        // by size, not as a terminated string.
        for (int c = 0; c < 32; ++c) list.push_back(static_cast<char>(c));
        return list;
    }();
    return characters;
}

std::string StringExtensions::SetColor(std::string_view value, const Color& color) {
    // Four channels of two digits each and the terminator need 9 bytes; Byte never exceeds 255, so
    // no channel prints wider. The colour (1, 0.5, 0, 1) becomes FF8000FF.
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

// Not a one-for-one replacement: a run of separators yields one `newValue`, and separators at
// either end yield none. With "," and "-", the text ",a,,b," becomes "a-b". The pieces are views
// into `value`, joined before returning.
std::string StringExtensions::Replace(std::string_view value,
                                      const std::vector<std::string>& separators,
                                      std::string_view newValue) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t matched = 0;
        for (const std::string& s : separators) {
            // The first separator in list order wins, not the longest: with "a" before "ab", the
            // text "abc" leaves "bc". An empty separator would match everywhere with length 0,
            // hence the test.
            if (!s.empty() && value.substr(i, s.size()) == s) {
                matched = s.size();
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        // Equal positions mean a separator at the start or right after another one; the empty
        // piece is dropped here.
        if (i > start) pieces.push_back(value.substr(start, i - start));
        i += matched;
        start = i;
    }
    if (start < value.size()) pieces.push_back(value.substr(start));
    return Join(pieces, newValue);
}

std::string StringExtensions::Replace(std::string_view value, const std::vector<char>& separators,
                                      std::string_view newValue) {
    std::vector<std::string> asText;
    asText.reserve(separators.size());
    // Each character becomes a string of length 1, which keeps NUL as a real separator instead of
    // an empty string.
    for (const char c : separators) asText.emplace_back(1, c);
    return Replace(value, asText, newValue);
}

std::string StringExtensions::ToValidFileName(std::string_view value) {
    if (value.empty()) return std::string(value);
    // Joining with nothing turns the split into plain removal: "a:b?.txt" becomes "ab.txt". A text
    // made only of forbidden characters comes back empty.
    return Replace(value, INVALID_FILE_NAME_CHARACTERS(), "");
}

std::string StringExtensions::ToValidClassName(std::string_view value) {
    if (value.empty()) return std::string(value);
    // A copy, because the shared list also serves ToValidFileName and must not gain the brackets
    // and the space.
    std::vector<char> characters = INVALID_FILE_NAME_CHARACTERS();
    for (const char c : {'[', ']', ' ', '{', '}', '(', ')'}) characters.push_back(c);
    return Replace(value, characters, "");
}

// Words are bounded by white space only, so "foo-bar" becomes "Foo-bar". "hello NASA wORLD"
// becomes "Hello NASA World".
std::string StringExtensions::ToTitleCase(std::string_view value) {
    const std::vector<Letter> letters = Letters(value);
    std::string out;
    out.reserve(value.size());
    std::size_t i = 0;
    while (i < letters.size()) {
        if (IsWhiteSpace(letters[i].c)) {
            AppendAs(out, value, letters[i], letters[i].c);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < letters.size() && !IsWhiteSpace(letters[end].c)) ++end;
        // A word counts as an acronym when it has no lower-case letter, so "R2" and "123" also
        // pass unchanged.
        const bool acronym = std::none_of(letters.begin() + static_cast<std::ptrdiff_t>(i),
                                          letters.begin() + static_cast<std::ptrdiff_t>(end),
                                          [](const Letter& l) { return IsLowerCase(l.c); });
        for (std::size_t k = i; k < end; ++k) {
            const char32_t c = letters[k].c;
            AppendAs(out, value, letters[k],
                     acronym ? c : (k == i ? ToUpperCase(c) : ToLowerCase(c)));
        }
        i = end;
    }
    return out;
}

std::string StringExtensions::ToTitleCaseUnmodified(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // Starts true so that the very first letter is raised like one that follows a space.
    bool afterSpace = true;
    for (const Letter& letter : Letters(value)) {
        const bool space = IsWhiteSpace(letter.c);
        AppendAs(out, value, letter, afterSpace && !space ? ToUpperCase(letter.c) : letter.c);
        afterSpace = space;
    }
    return out;
}

std::string StringExtensions::ToDisplayValue(std::string_view value) {
    std::string out;
    // At most one space is added per letter, so twice the byte count is always enough.
    out.reserve(value.size() * 2);
    char32_t previous = U' ';
    bool first = true;
    for (const Letter& letter : Letters(value)) {
        // Each capital is judged alone, so "HTMLPage" becomes "H T M L Page". Only a plain space
        // suppresses the added one; a tab before a capital does not.
        if (!first && previous != U' ' && IsUpperCase(letter.c)) out += ' ';
        out.append(value.substr(letter.at, letter.length));
        previous = letter.c;
        first = false;
    }
    return out;
}

std::string StringExtensions::ToTaggedDisplayValue(std::string_view value, std::string_view tag,
                                                   int stripLengthEnd) {
    std::string_view shown = value;
    if (!tag.empty() && value.size() >= tag.size() &&
        value.substr(value.size() - tag.size()) == tag) {
        // The last `stripLengthEnd` characters go (code points, never part of one).
        const std::vector<Letter> letters = Letters(value);
        // A negative length is raised to 0 before the cast, which would otherwise turn it into a
        // huge count; a length beyond the text removes all of it.
        const std::size_t cut =
            std::min(letters.size(), static_cast<std::size_t>(std::max(stripLengthEnd, 0)));
        const std::size_t keep = letters.size() - cut;
        // With nothing cut, `keep` is one past the last letter and must not index the list. For
        // "SpawnButton", tag "Button" and length 6, `keep` is 5 and the result is "[Button]
        // Spawn".
        shown = value.substr(0, keep < letters.size() ? letters[keep].at : value.size());
    }
    std::string out = "[";
    out += tag;
    out += "] ";
    out += ToDisplayValue(shown);
    return out;
}

std::string StringExtensions::ToTaggedDisplayValue(std::string_view value, std::string_view tag) {
    // The cut is counted in code points, so the tag's byte size would remove too much for a tag
    // with non-ASCII letters.
    return ToTaggedDisplayValue(value, tag, static_cast<int>(CountCodePoints(tag)));
}

}  // namespace duorun
