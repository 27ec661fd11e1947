#!/usr/bin/env python3
"""Writes the font harness's seed corpus (fuzz/corpus/font/): small TrueType fonts made from a
few glyphs of the shipped font (DejaVu Sans Bold), so that the fuzzer mutates files of a few
kilobytes that still reach every part the font check reads: simple and composite outlines, a
character map of format 4 and one of format 12, a kern table, and pair positioning of both
formats. Run it again only to change the seeds: python3 fuzz/make_font_seeds.py [FONT]
"""
import os
import struct
import sys

SHIPPED = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def tables_of(data):
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = data[offset:offset + length]
    return tables


def glyph_of(tables, codepoint):
    """The glyph index of a code point, through the shipped font's format 4 map."""
    cmap = tables[b"cmap"]
    count = struct.unpack(">H", cmap[2:4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if platform == 3 and encoding == 1:
            sub = cmap[offset:]
            segments = struct.unpack(">H", sub[6:8])[0] // 2
            ends = struct.unpack(">%dH" % segments, sub[14:14 + 2 * segments])
            at = 16 + 2 * segments
            starts = struct.unpack(">%dH" % segments, sub[at:at + 2 * segments])
            deltas = struct.unpack(">%dh" % segments, sub[at + 2 * segments:at + 4 * segments])
            ranges_at = at + 4 * segments
            for s in range(segments):
                if starts[s] <= codepoint <= ends[s]:
                    r = struct.unpack(">H", sub[ranges_at + 2 * s:ranges_at + 2 * s + 2])[0]
                    if r == 0:
                        return (codepoint + deltas[s]) & 0xFFFF
                    where = ranges_at + 2 * s + r + 2 * (codepoint - starts[s])
                    g = struct.unpack(">H", sub[where:where + 2])[0]
                    return (g + deltas[s]) & 0xFFFF if g else 0
    raise SystemExit("no glyph for %r" % chr(codepoint))


def outline(tables, glyph):
    loca, glyf = tables[b"loca"], tables[b"glyf"]
    start, end = struct.unpack(">II", loca[4 * glyph:4 * glyph + 8])
    return glyf[start:end]


def font(tables):
    """A font file from {tag: bytes}, tables in tag order, each padded to four bytes."""
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def cmap_format4(mapping):
    """One segment per code point (and the closing one), glyphs by delta."""
    codes = sorted(mapping)
    segments = len(codes) + 1
    ends = codes + [0xFFFF]
    starts = codes + [0xFFFF]
    deltas = [(mapping[c] - c) & 0xFFFF for c in codes] + [1]
    body = struct.pack(">%dH" % segments, *ends) + b"\0\0"
    body += struct.pack(">%dH" % segments, *starts)
    body += struct.pack(">%dH" % segments, *deltas)
    body += struct.pack(">%dH" % segments, *([0] * segments))
    power = 1
    while power * 2 <= segments:
        power *= 2
    header = struct.pack(">HHHHHHH", 4, 14 + len(body), 0, 2 * segments, 2 * power,
                         power.bit_length() - 1, 2 * segments - 2 * power)
    sub = header + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def cmap_format12(mapping):
    groups = b"".join(struct.pack(">III", c, c, g) for c, g in sorted(mapping.items()))
    sub = struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(mapping)) + groups
    return struct.pack(">HHHHI", 0, 1, 3, 10, 12) + sub


def gpos(a, v):
    """Two pair lookups: format 1 (A then V) and format 2 (classes of A and V)."""
    # format 1: coverage of A, one pair set with V
    coverage1 = struct.pack(">HHH", 1, 1, a)
    pairs = struct.pack(">HHh", 1, v, -120)
    fmt1 = struct.pack(">HHHHHH", 1, 12, 4, 0, 1, 12 + len(coverage1)) + coverage1 + pairs
    # format 2: coverage as a range, a class of A (format 1) and a class of V (format 2)
    coverage2 = struct.pack(">HHHHH", 2, 1, a, a, 0)
    class1 = struct.pack(">HHHH", 1, a, 1, 1)
    class2 = struct.pack(">HHHHH", 2, 1, v, v, 1)
    records = struct.pack(">hhhh", 0, 0, 0, -60)
    head = 16 + len(records)
    fmt2 = struct.pack(">HHHHHHHH", 2, head, 4, 0, head + len(coverage2),
                       head + len(coverage2) + len(class1), 2, 2)
    fmt2 += records + coverage2 + class1 + class2
    lookup1 = struct.pack(">HHHH", 2, 0, 1, 8) + fmt1
    lookup2 = struct.pack(">HHHH", 2, 0, 1, 8) + fmt2
    lookups = struct.pack(">HHH", 2, 6, 6 + len(lookup1)) + lookup1 + lookup2
    return struct.pack(">HHHHH", 1, 0, 0, 0, 10) + lookups


def main():
    shipped = open(sys.argv[1] if len(sys.argv) > 1 else SHIPPED, "rb").read()
    src = tables_of(shipped)
    chars = {"A": glyph_of(src, ord("A")), "V": glyph_of(src, ord("V")),
             "?": glyph_of(src, ord("?"))}
    order = [0, chars["A"], chars["V"], chars["?"]]
    outlines = [outline(src, g) for g in order]
    # glyph 4: a composite of A, moved and scaled, and V moved by bytes
    box = outlines[1][2:10]
    composite = struct.pack(">hH", -1, 0)[:2] + box
    composite += struct.pack(">HHhhh", 1 | 2 | 8 | 32, 1, 40, -20, 12288)
    composite += struct.pack(">HHbb", 2, 2, 30, 10)
    outlines.append(composite)
    glyf, loca = b"", []
    for o in outlines:
        loca.append(len(glyf))
        glyf += o + b"\0" * (-len(o) % 4)
    loca.append(len(glyf))
    hmtx_src = src[b"hmtx"]
    hmtx = b"".join(hmtx_src[4 * g:4 * g + 4] for g in order) + hmtx_src[4 * order[1]:4 * order[1] + 4]
    head = bytearray(src[b"head"])
    head[50:52] = struct.pack(">h", 1)
    hhea = bytearray(src[b"hhea"])
    hhea[34:36] = struct.pack(">H", len(outlines))
    base = {
        b"head": bytes(head), b"hhea": bytes(hhea),
        b"maxp": struct.pack(">IH", 0x00005000, len(outlines)),
        b"hmtx": hmtx, b"loca": struct.pack(">%dI" % len(loca), *loca), b"glyf": glyf,
    }
    mapping = {ord("A"): 1, ord("V"): 2, ord("?"): 3, ord("B"): 4}
    kern = struct.pack(">HH", 0, 1) + struct.pack(">HHH", 0, 6 + 8 + 6, 1)
    kern += struct.pack(">HHHH", 1, 6, 0, 0) + struct.pack(">HHh", 1, 2, -100)
    seeds = {
        "kern_format4.ttf": {**base, b"cmap": cmap_format4(mapping), b"kern": kern},
        "gpos_format12.ttf": {**base, b"cmap": cmap_format12(mapping), b"GPOS": gpos(1, 2)},
    }
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "font")
    os.makedirs(folder, exist_ok=True)
    for name, tables in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(font(tables))
    # a collection holding the first seed
    first = font(seeds["kern_format4.ttf"])
    collection = struct.pack(">4sIII", b"ttcf", 0x00010000, 1, 16)
    shifted = bytearray(first)
    count = struct.unpack(">H", first[4:6])[0]
    for i in range(count):
        at = 12 + 16 * i + 8
        shifted[at:at + 4] = struct.pack(">I", struct.unpack(">I", first[at:at + 4])[0] + 16)
    with open(os.path.join(folder, "collection.ttc"), "wb") as out:
        out.write(collection + bytes(shifted))


if __name__ == "__main__":
    main()
