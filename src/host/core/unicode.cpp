/*
 * Decodes and encodes UTF-8 one code point at a time, and maps letter case by ranges of code
 * points. ReadCodePoint does the validation; IsUtf8 and CountCodePoints walk a text by the length
 * it returns, which is at least 1, so they end on ill-formed input too. The case predicates are
 * built on the two mappings, so a changed range there also changes what counts as upper or lower
 * case. No state is kept between calls.
 */
#include "host/core/unicode.h"

namespace duorun {

// The lead byte gives the length and the lowest value that length may encode; each continuation
// byte then adds six bits. For E2 82 AC the lead leaves 2, which becomes 0x82 and then 0x20AC.
CodePoint ReadCodePoint(std::string_view text, std::size_t at) {
    const CodePoint illFormed{U'\uFFFD', 1, false};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t lowest = 0;
    // C0 and C1 could only begin overlong two-byte forms, so the range starts at C2. Stray
    // continuation bytes (80 to BF) match no branch and end as ill-formed.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return illFormed;
    }
    // A sequence cut off by the end of the text is ill-formed from its lead on.
    if (text.size() - at < length) return illFormed;
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        // The length returned is 1, so the next read starts right after the lead and a character
        // that broke the sequence off is not swallowed.
        if ((next & 0xC0) != 0x80) return illFormed;
        c = (c << 6) | (next & 0x3Fu);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; F4 90 80 80 gives 0x110000,
    // beyond the last code point.
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return illFormed;
    return {c, length, true};
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = ReadCodePoint(text, i);
        if (!c.wellFormed) return false;
        i += c.length;
    }
    return true;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += ReadCodePoint(text, i).length;
    return count;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so the bytes appended are well-formed for whatever
    // value comes in.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

bool Within(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

}  // namespace

char32_t ToLowerCase(char32_t c) {
    if (c < 0x80) return Within(c, 'A', 'Z') ? c + 32 : c;
    if (Within(c, 0xC0, 0xDE)) return c == 0xD7 ? c : c + 32;
    // Has to come before the parity rule below, which would turn 0x130 into 0x131.
    if (c == 0x130) return 'i';
    // Latin Extended-A: capitals at even code points, but for the stretch 0x139 to 0x148 and
    // the last few, where they are at odd ones.
    if (Within(c, 0x100, 0x137) || Within(c, 0x14A, 0x177)) return c % 2 == 0 ? c + 1 : c;
    if (Within(c, 0x139, 0x148) || Within(c, 0x179, 0x17E)) return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    // Greek
    if (c == 0x386) return 0x3AC;
    if (Within(c, 0x388, 0x38A)) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (Within(c, 0x38E, 0x38F)) return c + 63;
    // 0x3A2 is an unassigned gap among the capitals, opposite the final sigma 0x3C2.
    if (Within(c, 0x391, 0x3AB)) return c == 0x3A2 ? c : c + 32;
    // Cyrillic
    if (Within(c, 0x400, 0x40F)) return c + 80;
    if (Within(c, 0x410, 0x42F)) return c + 32;
    if (Within(c, 0x460, 0x481) || Within(c, 0x48A, 0x4BF) || Within(c, 0x4D0, 0x52F))
        return c % 2 == 0 ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    if (Within(c, 0x4C1, 0x4CE)) return c % 2 == 1 ? c + 1 : c;
    // Latin Extended Additional
    if (Within(c, 0x1E00, 0x1E95) || Within(c, 0x1EA0, 0x1EFF)) return c % 2 == 0 ? c + 1 : c;
    return c;
}

char32_t ToUpperCase(char32_t c) {
    if (c < 0x80) return Within(c, 'a', 'z') ? c - 32 : c;
    // The micro sign goes to the Greek capital mu, whose small letter is 0x3BC, so this mapping
    // does not come back.
    if (c == 0xB5) return 0x39C;
    if (Within(c, 0xE0, 0xFE)) return c == 0xF7 ? c : c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if (Within(c, 0x100, 0x137) || Within(c, 0x14A, 0x177)) return c % 2 == 1 ? c - 1 : c;
    if (Within(c, 0x139, 0x148) || Within(c, 0x179, 0x17E)) return c % 2 == 0 ? c - 1 : c;
    // Greek
    if (c == 0x3AC) return 0x386;
    if (Within(c, 0x3AD, 0x3AF)) return c - 37;
    // The final sigma shares its capital with the ordinary one; the range below would give the
    // unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (Within(c, 0x3B1, 0x3CB)) return c - 32;
    if (c == 0x3CC) return 0x38C;
    if (Within(c, 0x3CD, 0x3CE)) return c - 63;
    // Cyrillic
    if (Within(c, 0x430, 0x44F)) return c - 32;
    if (Within(c, 0x450, 0x45F)) return c - 80;
    if (Within(c, 0x460, 0x481) || Within(c, 0x48A, 0x4BF) || Within(c, 0x4D0, 0x52F))
        return c % 2 == 1 ? c - 1 : c;
    if (c == 0x4CF) return 0x4C0;
    if (Within(c, 0x4C1, 0x4CE)) return c % 2 == 0 ? c - 1 : c;
    // Latin Extended Additional
    if (Within(c, 0x1E00, 0x1E95) || Within(c, 0x1EA0, 0x1EFF)) return c % 2 == 1 ? c - 1 : c;
    return c;
}

bool IsUpperCase(char32_t c) {
    return ToLowerCase(c) != c;
}

bool IsLowerCase(char32_t c) {
    // Small letters without a capital of their own: ß, ĸ, ŉ and the Greek ΐ and ΰ.
    return ToUpperCase(c) != c || c == 0xDF || c == 0x138 || c == 0x149 || c == 0x390 || c == 0x3B0;
}

bool IsWhiteSpace(char32_t c) {
    return Within(c, 0x09, 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           Within(c, 0x2000, 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace duorun
