/*
 * Parses an in-memory TrueType font with bounds-checked big-endian reads and refuses it through
 * FrontError when something does not fit. The constructor does the file-wide work in order:
 * directory, table lookup, glyph locations, metrics, character map; later steps rely on sizes that
 * earlier ones proved. After that a caller turns a code point into a glyph with GlyphIndex, has
 * its outline walked by CheckGlyph and asks Kerning about pairs. A read past its limit throws the
 * internal OutOfBounds, which the parsing methods turn into Fail with their own wording. What
 * still changes after construction is the per-glyph outline cache and the running count of kerning
 * reads.
 */
#include "front/text_atlas_font.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "front/front_error.h"

namespace duorun::front {
namespace {

// Packs four characters with the first in the top byte, the order U32 reads them in, so a tag
// compares directly with a file value: "ttcf" becomes 0x74746366. The cast to unsigned char keeps
// a character above 127 from sign-extending over its neighbours.
constexpr std::uint32_t Tag(const char (&t)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[3]));
}

// An out-of-bounds read, turned into the font's error by whoever reads.
struct OutOfBounds {};

}  // namespace

void CheckedFont::Fail(const std::string& why) const {
    throw FrontError("the font file " + name_ + " holds no usable TrueType font: " + why);
}

std::uint32_t CheckedFont::U8(std::size_t at, std::size_t end) const {
    // `end` is exclusive. Testing it against the file size as well means a caller's wrong table
    // end still cannot lead to a read past the buffer.
    if (end > bytes_.size() || at >= end) throw OutOfBounds{};
    return bytes_[at];
}

std::uint32_t CheckedFont::U16(std::size_t at, std::size_t end) const {
    // The order matters: `at >= end` is ruled out before the unsigned subtraction, which would
    // otherwise wrap to a huge number and pass. With at 9 and end 10 just one byte is left, so the
    // read throws.
    if (end > bytes_.size() || at >= end || end - at < 2) throw OutOfBounds{};
    return static_cast<std::uint32_t>(bytes_[at]) << 8 | bytes_[at + 1];
}

std::int32_t CheckedFont::S16(std::size_t at, std::size_t end) const {
    // Narrowing to 16 bits first brings the sign back: 0xFFFE is read as 65534 and comes out as
    // -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(at, end)));
}

std::uint32_t CheckedFont::U32(std::size_t at, std::size_t end) const {
    if (end > bytes_.size() || at >= end || end - at < 4) throw OutOfBounds{};
    return static_cast<std::uint32_t>(bytes_[at]) << 24 |
           static_cast<std::uint32_t>(bytes_[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 8 | bytes_[at + 3];
}

// Keeps a reference to `bytes`, not a copy, so the vector must outlive this object and stay
// unchanged, or the checks made here no longer describe what is read later. Fail throws
// FrontError, which passes the OutOfBounds handler below untouched.
CheckedFont::CheckedFont(const std::vector<unsigned char>& bytes, std::string name)
    : bytes_(bytes), name_(std::move(name)) {
    const std::size_t size = bytes_.size();
    try {
        // A collection: its first font.
        if (U32(0, size) == Tag("ttcf")) {
            const std::uint32_t version = U32(4, size);
            if (version != 0x00010000 && version != 0x00020000)
                Fail("a font collection of an unknown version");
            if (U32(8, size) == 0) Fail("a font collection without fonts");
            // Offsets in a collection count from the start of the file, so table offsets are used
            // as they stand and just the directory is found through start_. For a plain font
            // start_ stays 0.
            start_ = U32(12, size);
        }
        const std::uint32_t kind = U32(start_, size);
        if (kind == Tag("OTTO")) Fail("its outlines are not TrueType outlines");
        if (kind != 0x00010000 && kind != Tag("true") && kind != Tag("1\0\0\0"))
            Fail("it does not start as a TrueType font");
        tableCount_ = U16(start_ + 4, size);
        // The directory is a 12-byte header and 16 bytes a table, so ten tables need 172 bytes
        // after start_. Once this holds, Find can read the records without its own handler for
        // OutOfBounds.
        if (start_ + 12 + 16 * tableCount_ > size) Fail("the table directory runs past its end");
        for (std::size_t i = 0; i < tableCount_; ++i) {
            const std::size_t record = start_ + 12 + 16 * i;
            const std::size_t offset = U32(record + 8, size), length = U32(record + 12, size);
            // Written as a subtraction, with offset checked first, so that no sum can overflow.
            // From here on the End() of a table that Find returns lies within the file.
            if (offset > size || length > size - offset)
                Fail("a table lies beyond the end of the file");
        }
    } catch (const OutOfBounds&) {
        Fail("the file is too short for its table directory");
    }
    // A table that is not in the directory comes back with length 0, and Present() treats one
    // listed with length 0 the same way. cmap, glyf, loca and hmtx must be present and head, hhea
    // and maxp long enough; kern and GPOS may be absent.
    cmap_ = Find(Tag("cmap"));
    head_ = Find(Tag("head"));
    hhea_ = Find(Tag("hhea"));
    hmtx_ = Find(Tag("hmtx"));
    loca_ = Find(Tag("loca"));
    glyf_ = Find(Tag("glyf"));
    maxp_ = Find(Tag("maxp"));
    kern_ = Find(Tag("kern"));
    gpos_ = Find(Tag("GPOS"));
    if (!glyf_.Present() || !loca_.Present()) Fail("it has no TrueType outlines (glyf, loca)");
    // These minimum lengths cover the fields read below, such as the location format at byte 50 of
    // head and the metric count at byte 34 of hhea. Those reads stand outside a try block, so
    // without the lengths an OutOfBounds would escape to the caller.
    if (head_.length < 54) Fail("its head table is missing or short");
    if (hhea_.length < 36) Fail("its hhea table is missing or short");
    if (maxp_.length < 6) Fail("its maxp table is missing or short");
    if (!hmtx_.Present()) Fail("it has no hmtx table");
    if (!cmap_.Present()) Fail("it has no cmap table");

    glyphs_ = static_cast<int>(U16(maxp_.offset + 4, maxp_.End()));
    if (glyphs_ == 0) Fail("it has no glyphs");
    locaFormat_ = S16(head_.offset + 50, head_.End());
    if (locaFormat_ != 0 && locaFormat_ != 1) Fail("its glyph locations are of an unknown format");
    const std::size_t entry = locaFormat_ == 0 ? 2 : 4;
    // There is one location more than there are glyphs: glyph i spans entries i to i + 1, and the
    // last entry closes the last glyph. CheckOutline relies on this when it reads the entry after
    // its own.
    if (loca_.length / entry < static_cast<std::size_t>(glyphs_) + 1)
        Fail("its glyph locations are fewer than its glyphs");
    std::size_t previous = 0;
    for (int i = 0; i <= glyphs_; ++i) {
        const std::size_t at = loca_.offset + entry * static_cast<std::size_t>(i);
        const std::size_t place =
            locaFormat_ == 0 ? U16(at, loca_.End()) * 2u : U32(at, loca_.End());
        // Locations may repeat, which is an empty glyph, but not go back; CheckOutline subtracts
        // neighbouring ones as unsigned numbers. The short format stores half the byte offset, so
        // a stored 100 means byte 200 of glyf.
        if (place < previous || place > glyf_.length)
            Fail("a glyph's location lies outside its glyf table");
        previous = place;
    }

    const int ascent = S16(hhea_.offset + 4, hhea_.End());
    const int descent = S16(hhea_.offset + 6, hhea_.End());
    if (ascent - descent <= 0) Fail("its ascent is not above its descent");
    const std::size_t longMetrics = U16(hhea_.offset + 34, hhea_.End());
    if (longMetrics == 0) Fail("it has no horizontal metrics");
    const std::size_t glyphs = static_cast<std::size_t>(glyphs_);
    // The first longMetrics glyphs take 4 bytes each, and the ones after them 2. With 100 glyphs
    // and 40 long metrics that makes 160 + 120 = 280 bytes.
    const std::size_t metrics =
        4 * longMetrics + 2 * (glyphs > longMetrics ? glyphs - longMetrics : 0);
    if (hmtx_.length < metrics) Fail("its hmtx table is shorter than its metrics");

    CheckCharacterMap();
    // Sized once and not resized later, so the references that CheckOutline holds and returns stay
    // valid while it recurses.
    outlines_.resize(glyphs);
}

CheckedFont::Table CheckedFont::Find(std::uint32_t tag) const {
    // the first table of the tag, as the rasteriser finds it
    for (std::size_t i = 0; i < tableCount_; ++i) {
        const std::size_t record = start_ + 12 + 16 * i;
        if (U32(record, bytes_.size()) == tag)
            return {U32(record + 8, bytes_.size()), U32(record + 12, bytes_.size())};
    }
    return {};
}

// Sets map_, an absolute position in the file, and mapFormat_, which GlyphIndex depends on. Only
// the map's start and format are settled here; its contents are bounded read by read at lookup
// time.
void CheckedFont::CheckCharacterMap() {
    const std::size_t end = cmap_.End();
    try {
        const std::size_t count = U16(cmap_.offset + 2, end);
        if (cmap_.offset + 4 + 8 * count > end) Fail("its cmap table is shorter than its records");
        // The last Unicode map listed wins, as the rasteriser picks it.
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = cmap_.offset + 4 + 8 * i;
            const std::uint32_t platform = U16(record, end), encoding = U16(record + 2, end);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                map_ = cmap_.offset + U32(record + 4, end);
        }
        // Zero is the starting value of map_ and so means that no record matched. The record's
        // offset is taken from the file unchecked, hence the test against the end of cmap.
        if (map_ == 0 || map_ >= end) Fail("it has no Unicode character map");
        mapFormat_ = U16(map_, end);
    } catch (const OutOfBounds&) {
        Fail("its character map lies outside its cmap table");
    }
    if (mapFormat_ != 0 && mapFormat_ != 4 && mapFormat_ != 6 && mapFormat_ != 12 &&
        mapFormat_ != 13)
        Fail("its character map is of an unknown format");
}

// Looks the code point up in the map the constructor chose. Glyph 0 stands for "none" throughout:
// it is the starting value, and each branch leaves it alone when the code point is not covered. A
// map that points outside cmap throws instead of returning 0.
int CheckedFont::GlyphIndex(std::uint32_t codepoint) const {
    const std::size_t end = cmap_.End();
    std::uint32_t glyph = 0;
    try {
        switch (mapFormat_) {
            case 0: {
                const std::uint32_t length = U16(map_ + 2, end);
                // The length includes the 6-byte header, so a length of 262 covers code points 0
                // to 255: 255 + 6 is still below 262.
                if (codepoint + 6 < length) glyph = U8(map_ + 6 + codepoint, end);
                break;
            }
            case 6: {
                const std::uint32_t first = U16(map_ + 6, end), count = U16(map_ + 8, end);
                // A dense array of glyph numbers for `count` code points from `first` on; outside
                // that run there is no glyph.
                if (codepoint >= first && codepoint < first + count)
                    glyph = U16(map_ + 10 + 2 * (codepoint - first), end);
                break;
            }
            case 4: {
                if (codepoint > 0xFFFF) break;
                const std::size_t segments = U16(map_ + 6, end) / 2;
                // Four parallel arrays of 16-bit values follow each other, with 2 spare bytes
                // after the first. For 3 segments the ends are at map_ + 14, the starts at + 22,
                // the deltas at + 28 and the ranges at + 34. The file stores the segment count
                // doubled, hence the halving above.
                const std::size_t ends = map_ + 14, starts = ends + 2 * segments + 2;
                const std::size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
                // the first segment that ends at or after the code point
                std::size_t low = 0, high = segments;
                while (low < high) {
                    const std::size_t mid = low + (high - low) / 2;
                    if (U16(ends + 2 * mid, end) < codepoint)
                        low = mid + 1;
                    else
                        high = mid;
                }
                if (low == segments) break;
                const std::uint32_t start = U16(starts + 2 * low, end);
                // The search looked at segment ends alone, so the code point may still fall in the
                // gap before the segment found.
                if (codepoint < start) break;
                const std::uint32_t delta = U16(deltas + 2 * low, end);
                const std::size_t rangeAt = ranges + 2 * low;
                const std::uint32_t range = U16(rangeAt, end);
                if (range == 0) {
                    // The sum is taken modulo 65536, which lets a delta act as a negative number:
                    // code point 65 with delta 65500 gives 65565, which wraps to glyph 29.
                    glyph = (codepoint + delta) & 0xFFFF;
                } else {
                    // The range offset counts from the position of the range entry itself, not
                    // from the start of the map. A stored 0 means no glyph and must skip the
                    // delta, or a missing character would turn into some real glyph.
                    glyph = U16(rangeAt + range + 2 * (codepoint - start), end);
                    if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
                }
                break;
            }
            case 12:
            case 13: {
                const std::size_t groups = U32(map_ + 12, end);
                std::size_t low = 0, high = groups;
                while (low < high) {
                    const std::size_t mid = low + (high - low) / 2;
                    const std::size_t group = map_ + 16 + 12 * mid;
                    const std::uint32_t first = U32(group, end), last = U32(group + 4, end);
                    if (codepoint < first) {
                        high = mid;
                    } else if (codepoint > last) {
                        low = mid + 1;
                    } else {
                        const std::uint32_t startGlyph = U32(group + 8, end);
                        // Format 12 numbers its glyphs onwards through the group, format 13 gives
                        // the whole group one glyph. With a start glyph of 500, the fourth code
                        // point of the group is 503 in the former and 500 in the latter. The break
                        // below leaves the search loop, not the switch.
                        glyph = mapFormat_ == 12 ? startGlyph + (codepoint - first) : startGlyph;
                        break;
                    }
                }
                break;
            }
            // Not reached with a constructed font, since CheckCharacterMap refuses formats other
            // than the five above.
            default:
                break;
        }
    } catch (const OutOfBounds&) {
        Fail("its character map lies outside its cmap table");
    }
    // a glyph the font does not have is no glyph
    return glyph < static_cast<std::uint32_t>(glyphs_) ? static_cast<int>(glyph) : 0;
}

// The range test comes first because CheckOutline indexes its cache without one. Asking again for
// a glyph that passed costs just a lookup.
void CheckedFont::CheckGlyph(int glyph) {
    if (glyph < 0 || glyph >= glyphs_) Fail("a glyph beyond its glyph count");
    CheckOutline(glyph, 0);
}

// Walks one glyph's data as the rasteriser would, recursing into components, and remembers its
// point count and reach for glyphs that use it. State 1 marks glyphs on the current recursion
// path, so meeting one again means a cycle; state 2 returns the stored result.
const CheckedFont::Outline& CheckedFont::CheckOutline(int glyph, int depth) {
    Outline& outline = outlines_[static_cast<std::size_t>(glyph)];
    if (outline.state == 2) return outline;
    if (outline.state == 1) Fail("a glyph is made of itself");
    if (depth > kMaxComponentDepth) Fail("its glyph components nest too deep");
    outline.state = 1;
    const std::size_t entry = locaFormat_ == 0 ? 2 : 4;
    const std::size_t at = loca_.offset + entry * static_cast<std::size_t>(glyph);
    const std::size_t from =
        glyf_.offset + (locaFormat_ == 0 ? U16(at, loca_.End()) * 2u : U32(at, loca_.End()));
    const std::size_t to = glyf_.offset + (locaFormat_ == 0 ? U16(at + 2, loca_.End()) * 2u
                                                            : U32(at + 4, loca_.End()));
    int points = 0;
    double reach = 0;
    // Two equal locations mean a glyph without an outline, such as a space. It passes with no
    // points and a reach of 0.
    if (from != to) {
        try {
            if (to - from < 10) Fail("a glyph is shorter than its header");
            const int contours = S16(from, to);
            if (S16(from + 2, to) > S16(from + 6, to) || S16(from + 4, to) > S16(from + 8, to))
                Fail("a glyph's box is turned inside out");
            if (contours > 0) {
                const std::size_t ends = from + 10;
                // Starting at -1 makes the first contour begin at point 0. Ends of 3 and 7 give
                // starts 0 and 4 and 8 points in total. Strictly rising ends mean that a contour
                // has at least one point.
                int last = -1;
                std::vector<int> starts;
                for (int c = 0; c < contours; ++c) {
                    const int contourEnd = static_cast<int>(U16(ends + 2 * c, to));
                    if (contourEnd <= last) Fail("a glyph's contours are out of order");
                    starts.push_back(last + 1);
                    last = contourEnd;
                }
                points = last + 1;
                // Tested before the flags are allocated, so the file cannot ask for more memory
                // than the limit allows.
                if (points > kMaxGlyphPoints) Fail("a glyph has too many points");
                const std::size_t instructions = U16(ends + 2 * contours, to);
                std::size_t p = ends + 2 * contours + 2 + instructions;
                std::vector<std::uint8_t> flags(static_cast<std::size_t>(points));
                std::uint32_t flag = 0, repeat = 0;
                for (int i = 0; i < points; ++i) {
                    if (repeat == 0) {
                        flag = U8(p++, to);
                        // Bit 8 says that the next byte counts further points with this same flag.
                        // A repeat of 3 thus covers four points: this one and the next three,
                        // which take no bytes of their own.
                        if (flag & 8) repeat = U8(p++, to);
                    } else {
                        --repeat;
                    }
                    flags[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(flag);
                }
                // A contour that starts off the curve takes its next point to start from.
                for (std::size_t c = 0; c < starts.size(); ++c) {
                    const int first = starts[c];
                    const int next = c + 1 < starts.size() ? starts[c + 1] : points;
                    if (!(flags[static_cast<std::size_t>(first)] & 1) && next - first < 2)
                        Fail("a glyph has a contour of one point off the curve");
                }
                // The x steps of all points come first and then the y steps, so p runs on from one
                // axis to the next and the order of the two passes is fixed.
                for (int axis = 0; axis < 2; ++axis) {
                    const std::uint32_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
                    std::int32_t value = 0;
                    for (int i = 0; i < points; ++i) {
                        const std::uint32_t f = flags[static_cast<std::size_t>(i)];
                        // The second bit has two meanings. With a one-byte step it is the sign, so
                        // byte 50 without it moves by -50. With no one-byte step it says the
                        // coordinate is unchanged and takes no bytes; if it is clear too, a signed
                        // 16-bit step follows.
                        if (f & shortBit) {
                            const auto d = static_cast<std::int32_t>(U8(p++, to));
                            value += (f & sameBit) ? d : -d;
                        } else if (!(f & sameBit)) {
                            value += S16(p, to);
                            p += 2;
                        }
                        // kept as the rasteriser keeps it, in 16 bits
                        value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
                        reach = std::max(reach, std::fabs(static_cast<double>(value)));
                    }
                }
                if (p > to) Fail("a glyph's points run past its end");
            } else if (contours < 0) {
                std::size_t p = from + 10;
                // A record takes at least 6 bytes and p only moves forward, so a list whose last
                // record still asks for more ends in OutOfBounds rather than looping on.
                for (bool more = true; more;) {
                    const std::uint32_t flags = U16(p, to);
                    const std::uint32_t part = U16(p + 2, to);
                    p += 4;
                    if (!(flags & 2)) Fail("a glyph component is placed by matching points");
                    // Must come before the recursive call, which uses the number as an index.
                    if (part >= static_cast<std::uint32_t>(glyphs_))
                        Fail("a glyph component beyond its glyph count");
                    double dx = 0, dy = 0;
                    if (flags & 1) {
                        dx = S16(p, to);
                        dy = S16(p + 2, to);
                        p += 4;
                    } else {
                        dx = static_cast<std::int8_t>(U8(p, to));
                        dy = static_cast<std::int8_t>(U8(p + 1, to));
                        p += 2;
                    }
                    double m[4] = {1, 0, 0, 1};
                    // Scales are signed 16-bit numbers with 14 fraction bits: 0x4000 is 1, 0x2000
                    // is 0.5 and 0xC000 is -1.
                    const auto scale = [&](std::size_t at) { return S16(at, to) / 16384.0; };
                    // The three forms exclude each other and differ in size (2, 4 or 8 bytes), so
                    // the first bit set decides how far p moves. With none set the matrix stays
                    // the identity.
                    if (flags & 8) {
                        m[0] = m[3] = scale(p);
                        p += 2;
                    } else if (flags & 64) {
                        m[0] = scale(p);
                        m[3] = scale(p + 2);
                        p += 4;
                    } else if (flags & 128) {
                        for (int k = 0; k < 4; ++k)
                            m[k] = scale(p + 2 * static_cast<std::size_t>(k));
                        p += 8;
                    }
                    const Outline& piece = CheckOutline(static_cast<int>(part), depth + 1);
                    // The cached count is added for each use, so a piece used ten times counts ten
                    // times. Testing after each addition also keeps the sum far from overflowing.
                    points += piece.points;
                    if (points > kMaxGlyphPoints) Fail("a glyph has too many points");
                    // where the rasteriser moves and scales the component's points to, which
                    // it keeps in 16 bits
                    const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
                    const double sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
                    // An upper bound built from absolute values, not the exact position. At a
                    // scale of 0.5 on both axes, with a piece reach of 1000 and dx of 100, it is
                    // 0.5 * (0.5 * 1000 + 100) = 300. The limit of 32000 below stays under the
                    // 16-bit maximum of 32767.
                    const double x =
                        sx * ((std::fabs(m[0]) + std::fabs(m[2])) * piece.reach + std::fabs(dx));
                    const double y =
                        sy * ((std::fabs(m[1]) + std::fabs(m[3])) * piece.reach + std::fabs(dy));
                    if (x > 32000 || y > 32000) Fail("a glyph component is moved too far");
                    reach = std::max(reach, std::max(x, y));
                    more = (flags & 32) != 0;
                }
            }
        } catch (const OutOfBounds&) {
            Fail("a glyph runs past its end");
        }
    }
    // Marked as checked only here, once the tests above have passed, so a half-checked glyph is
    // not taken from the cache.
    Outline& done = outlines_[static_cast<std::size_t>(glyph)];
    done.state = 2;
    done.points = points;
    done.reach = reach;
    return done;
}

// Charges steps to a total that is kept for the life of the object and not reset between pairs.
// Bounded reads alone do not bound the time: 65535 lookups of 65535 subtables each would be over
// four billion steps for a single pair.
void CheckedFont::Spend(long reads) {
    kerningReads_ += reads;
    if (kerningReads_ > kMaxKerningReads) Fail("its kerning tables take too long to read");
}

// A GPOS table settles the matter alone: when it yields 0, the kern table is not tried. The
// readers below let OutOfBounds through to the handler here.
int CheckedFont::Kerning(int first, int second) {
    try {
        if (gpos_.Present()) return GposKerning(first, second);
        if (kern_.Present()) return KernKerning(first, second);
    } catch (const OutOfBounds&) {
        Fail("its kerning lies outside its tables");
    }
    return 0;
}

int CheckedFont::KernKerning(int first, int second) {
    const std::size_t t = kern_.offset, end = kern_.End();
    // the first table only, horizontal and of format 0
    if (U16(t + 2, end) < 1 || U16(t + 8, end) != 1) return 0;
    // Pairs are sorted by first and then second glyph, so both are joined into one key: glyphs 3
    // and 5 make 0x00030005. A pair takes 6 bytes, the key and then its value.
    const std::uint32_t needle =
        static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint32_t>(second);
    // The bounds are signed so that an empty table gives high = -1 and the loop does not start.
    long low = 0, high = static_cast<long>(U16(t + 10, end)) - 1;
    while (low <= high) {
        Spend(1);
        const long mid = (low + high) / 2;
        const std::uint32_t straw = U32(t + 18 + 6 * static_cast<std::size_t>(mid), end);
        if (needle < straw)
            high = mid - 1;
        else if (needle > straw)
            low = mid + 1;
        else
            return S16(t + 22 + 6 * static_cast<std::size_t>(mid), end);
    }
    return 0;
}

// Returns a glyph's place in a coverage table, or -1 when it is not listed or the format is
// unknown. Format 1 is a sorted glyph list. Format 2 holds ranges with a starting index: for
// glyphs 10 to 20 starting at index 5, glyph 12 gives 7.
int CheckedFont::CoverageIndex(std::size_t table, int glyph, std::size_t end) {
    const std::uint32_t format = U16(table, end);
    const long count = static_cast<long>(U16(table + 2, end));
    long low = 0, high = count - 1;
    while (low <= high) {
        Spend(1);
        const long mid = (low + high) / 2;
        if (format == 1) {
            const int id =
                static_cast<int>(U16(table + 4 + 2 * static_cast<std::size_t>(mid), end));
            if (glyph < id)
                high = mid - 1;
            else if (glyph > id)
                low = mid + 1;
            else
                return static_cast<int>(mid);
        } else if (format == 2) {
            const std::size_t range = table + 4 + 6 * static_cast<std::size_t>(mid);
            const int from = static_cast<int>(U16(range, end)),
                      to = static_cast<int>(U16(range + 2, end));
            if (glyph < from)
                high = mid - 1;
            else if (glyph > to)
                low = mid + 1;
            else
                return static_cast<int>(U16(range + 4, end)) + glyph - from;
        } else {
            return -1;
        }
    }
    return -1;
}

// Returns the class of a glyph from a class table. A glyph that is not listed is in class 0, a
// real class with its own row or column, whereas -1 means an unknown format and makes the caller
// give up.
int CheckedFont::GlyphClass(std::size_t table, int glyph, std::size_t end) {
    const std::uint32_t format = U16(table, end);
    if (format == 1) {
        const int start = static_cast<int>(U16(table + 2, end));
        const int count = static_cast<int>(U16(table + 4, end));
        if (glyph >= start && glyph < start + count)
            return static_cast<int>(
                U16(table + 6 + 2 * static_cast<std::size_t>(glyph - start), end));
        return 0;
    }
    if (format == 2) {
        long low = 0, high = static_cast<long>(U16(table + 2, end)) - 1;
        while (low <= high) {
            Spend(1);
            const long mid = (low + high) / 2;
            const std::size_t range = table + 4 + 6 * static_cast<std::size_t>(mid);
            const int from = static_cast<int>(U16(range, end)),
                      to = static_cast<int>(U16(range + 2, end));
            if (glyph < from)
                high = mid - 1;
            else if (glyph > to)
                low = mid + 1;
            else
                return static_cast<int>(U16(range + 4, end));
        }
        return 0;
    }
    return -1;
}

// Goes through the pair lookups in file order until a subtable settles the pair. Offsets count
// from the structure that holds them: a lookup from the lookup list, a subtable from its lookup,
// coverage and classes from their subtable.
int CheckedFont::GposKerning(int first, int second) {
    const std::size_t g = gpos_.offset, end = gpos_.End();
    if (U16(g, end) != 1 || U16(g + 2, end) != 0) return 0;
    const std::size_t lookups = g + U16(g + 8, end);
    const std::size_t lookupCount = U16(lookups, end);
    for (std::size_t i = 0; i < lookupCount; ++i) {
        Spend(1);
        const std::size_t lookup = lookups + U16(lookups + 2 + 2 * i, end);
        if (U16(lookup, end) != 2) continue;  // pair adjustment only
        const std::size_t subtables = U16(lookup + 4, end);
        for (std::size_t s = 0; s < subtables; ++s) {
            Spend(1);
            const std::size_t table = lookup + U16(lookup + 6 + 2 * s, end);
            const std::uint32_t format = U16(table, end);
            const int coverage = CoverageIndex(table + U16(table + 2, end), first, end);
            // A first glyph this subtable does not cover leaves the search open, so the next
            // subtable is tried.
            if (coverage == -1) continue;
            const std::uint32_t value1 = U16(table + 4, end), value2 = U16(table + 6, end);
            if (format == 1) {
                // Accepts just one 16-bit value for the first glyph and none for the second. The
                // fixed sizes below depend on it: 4 bytes a pair here, 2 bytes a cell in format 2.
                // Any other layout ends the whole search with 0.
                if (value1 != 4 || value2 != 0) return 0;
                const std::size_t pairSets = U16(table + 8, end);
                if (static_cast<std::size_t>(coverage) >= pairSets) return 0;
                const std::size_t set =
                    table + U16(table + 10 + 2 * static_cast<std::size_t>(coverage), end);
                // If the second glyph is not in the set, control falls out of the loop and goes on
                // to the next subtable, unlike format 2, which returns its cell even when that is
                // 0.
                long low = 0, high = static_cast<long>(U16(set, end)) - 1;
                while (low <= high) {
                    Spend(1);
                    const long mid = (low + high) / 2;
                    const std::size_t pair = set + 2 + 4 * static_cast<std::size_t>(mid);
                    const int other = static_cast<int>(U16(pair, end));
                    if (second < other)
                        high = mid - 1;
                    else if (second > other)
                        low = mid + 1;
                    else
                        return S16(pair + 2, end);
                }
            } else if (format == 2) {
                if (value1 != 4 || value2 != 0) return 0;
                const int class1 = GlyphClass(table + U16(table + 8, end), first, end);
                const int class2 = GlyphClass(table + U16(table + 10, end), second, end);
                const int class1Count = static_cast<int>(U16(table + 12, end));
                const int class2Count = static_cast<int>(U16(table + 14, end));
                if (class1 < 0 || class1 >= class1Count) return 0;
                if (class2 < 0 || class2 >= class2Count) return 0;
                // The cells form a matrix stored row by row, a row for each first class. With
                // classes 2 and 3 and 5 second classes the cell is 2 * 5 + 3 = 13, at byte 16 + 26
                // = 42 of the subtable.
                return S16(table + 16 +
                               2 * (static_cast<std::size_t>(class1) *
                                        static_cast<std::size_t>(class2Count) +
                                    static_cast<std::size_t>(class2)),
                           end);
            } else {
                return 0;
            }
        }
    }
    return 0;
}

}  // namespace duorun::front
