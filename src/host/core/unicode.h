// UTF-8 text read as Unicode code points, and the letter case of the scripts that the game's
// texts are written in: Latin (Basic, Latin-1, Extended-A and Extended Additional), Greek and
// Cyrillic. Case is mapped one code point to one (the simple mappings: 'ß' stays 'ß'); letters
// of other scripts have no case here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace duorun {

struct CodePoint {
    // the code point / U+FFFD for an ill-formed sequence
    char32_t value = 0;
    // bytes read: the sequence's length, or 1 for an ill-formed sequence
    std::size_t length = 0;
    // false for an ill-formed sequence (a stray or missing continuation byte, an overlong form,
    // a surrogate, beyond U+10FFFF)
    bool wellFormed = false;
};

// The code point whose UTF-8 sequence starts at byte `at` (< text.size()) of `text`.
CodePoint ReadCodePoint(std::string_view text, std::size_t at);
// Whether all of `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);
// How many code points `text` holds (each ill-formed byte counting as one).
std::size_t CountCodePoints(std::string_view text);
// Appends the UTF-8 sequence of `c` (a surrogate or a value beyond U+10FFFF appends U+FFFD).
void AppendUtf8(std::string& out, char32_t c);

bool IsUpperCase(char32_t c);
bool IsLowerCase(char32_t c);
// The code point in the other case / `c` itself when it has none.
char32_t ToUpperCase(char32_t c);
char32_t ToLowerCase(char32_t c);
// Unicode's white space: tab to carriage return, space, U+0085, no-break space, the
// typographic spaces U+2000 to U+200A, the line and paragraph separators and a few more.
bool IsWhiteSpace(char32_t c);

}  // namespace duorun
