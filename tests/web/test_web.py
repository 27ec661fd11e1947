#!/usr/bin/env python3
"""The browser build in a real browser: serves build/web on 127.0.0.1, loads the page in
headless Chromium (software WebGL 2), takes a screenshot and checks that it is the game: not
blank, and both halves' colours present. Standard library only.

    python3 tests/web/test_web.py [build/web]
"""
import http.server
import os
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import zlib


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"unexpected PNG format {depth}/{colour}"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/web")
    for name in ("index.html", "duorun.js", "duorun.wasm", "duorun.data"):
        if not os.path.exists(os.path.join(root, name)):
            print(f"test-web: {os.path.join(root, name)} is missing; run make web first")
            return 1
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        print("test-web: chromium is not installed (scripts/bootstrap web installs it)")
        return 1
    handler = lambda *a, **k: QuietHandler(*a, directory=root, **k)
    with socketserver.TCPServer(("127.0.0.1", 0), handler) as server:
        port = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()
        with tempfile.TemporaryDirectory() as tmp:
            shot = os.path.join(tmp, "page.png")
            subprocess.run([browser, "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                            "--enable-unsafe-swiftshader", "--window-size=720,1280",
                            "--hide-scrollbars", "--virtual-time-budget=8000",
                            f"--user-data-dir={tmp}/profile", f"--screenshot={shot}",
                            f"http://127.0.0.1:{port}/index.html"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                           check=False)
            server.shutdown()
            if not os.path.exists(shot):
                print("test-web: the browser took no screenshot")
                return 1
            width, height, rows = read_png(shot)
    pixels = [p for row in rows for p in row]
    colours = len(set(pixels))
    green = sum(1 for r, g, b in pixels if g > r + 60 and g > b + 40)
    yellow = sum(1 for r, g, b in pixels if r > 150 and g > 110 and b < 90 and r - b > 110)
    checks = [("the page is drawn (many colours)", colours > 200),
              ("the green half shows", green > 200),
              ("the yellow half shows", yellow > 200)]
    failed = 0
    for what, ok in checks:
        print(f"test-web: {'ok  ' if ok else 'FAIL'} {what}")
        failed += not ok
    print(f"test-web: {width}x{height} picture, {colours} colours, {green} green and {yellow} "
          f"yellow pixels")
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
