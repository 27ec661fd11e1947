#!/usr/bin/env python3
"""The browser build in a real browser. Serves build/web on 127.0.0.1 and drives headless
Chromium (software WebGL 2) through the DevTools protocol over --remote-debugging-pipe, with the
Python standard library alone:

- the first frame comes, and its picture is the game: not blank, both halves' colours present;
- a drag and a tap injected as touches start the level and turn the runner, and a mouse drag
  turns it too;
- the same drag, a fifth of the page's width, turns the runner alike on pages 450, 720 and 1170
  CSS pixels wide and on a phone's page (390 at a pixel ratio of 3), and in landscape the game
  keeps portrait proportions;
- a bot plays the first level to a win in the page (?bot=good&fast=8) and the stored level goes
  up; a reload without the bot starts at that stored level;
- the page's sound and vibration, with the audio context and navigator.vibrate stubbed by a
  script injected before the page's own: no sound before the first tap, the context made on
  it, the music loop, a pick-up and the win heard and the pulses vibrated as a bot plays;
- the settings: opened from the start screen and switched by taps, they survive a reload;
- a hidden tab pauses the level, and coming back shows the pause screen, which a tap leaves;
- one tab plays at a time: a second tab says that the game is open in another tab and starts
  only once the first one is closed; and a write that meets newer stored values (as another
  page would leave them) never takes the stored level or the best score back;
- the headless run built for node prints the same transcript as the desktop program
  (when a desktop duorun is given with --desktop).

It prints the figures the browser build is held to: the whole download gzipped, the time from
start to the first frame, and frames per second in play.

    python3 tests/web/test_web.py [build/web] [--desktop build/release/duorun]
                                  [--save-screenshot docs/screenshot-web.png] [--frame-rates 10]
"""
import argparse
import base64
import contextlib
import gzip
import http.server
import json
import os
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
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
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Browser:
    """Headless Chromium driven through the DevTools protocol over a pipe (fds 3 and 4)."""

    FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--window-size=720,1280", "--hide-scrollbars",
             "--no-first-run", "--no-default-browser-check", "--mute-audio",
             # containers give /dev/shm little room
             "--disable-dev-shm-usage",
             "--remote-debugging-pipe"]

    def __init__(self, executable, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The browser reads the protocol from fd 3 and writes to fd 4 (kept open by pass_fds,
        # which is applied after the descriptors are moved into place).

        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen([executable, *self.FLAGS, f"--user-data-dir={profile}",
                                         "about:blank"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=wire, pass_fds=(3, 4))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.console = []
        self.session = None
        self.target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=self.target,
                                 flatten=True)["sessionId"]
        for domain in ("Page.enable", "Runtime.enable"):
            self.call(domain)
        self.call("Emulation.setDeviceMetricsOverride", width=720, height=1280,
                  deviceScaleFactor=1, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed the pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=True, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            if reply.get("method") == "Runtime.consoleAPICalled":
                args = reply["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))

    @contextlib.contextmanager
    def on(self, session):
        """Sends the calls within to another tab's session."""
        previous, self.session = self.session, session
        try:
            yield
        finally:
            self.session = previous

    def open_tab(self, url):
        """Opens url in a tab of its own; (target, session) of the tab."""
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", session=False, targetId=target,
                            flatten=True)["sessionId"]
        with self.on(session):
            for domain in ("Page.enable", "Runtime.enable"):
                self.call(domain)
            self.call("Emulation.setDeviceMetricsOverride", width=720, height=1280,
                      deviceScaleFactor=1, mobile=True)
            self.call("Page.navigate", url=url)
        return target, session

    def close_tab(self, target):
        self.call("Target.closeTarget", session=False, targetId=target)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def status(self):
        """What the page tells of the game (with the page load's time origin) / {}."""
        try:
            return self.evaluate("typeof Module === 'object' && Module.duorunStatus ? "
                                 "Object.assign({origin: performance.timeOrigin}, "
                                 "Module.duorunStatus) : null") or {}
        except RuntimeError:
            return {}  # the page is being replaced

    def load(self, url=None, timeout=30):
        """Loads url (reloads the page without one); its status once it drew a frame / None."""
        origin = self.evaluate("performance.timeOrigin")
        if url:
            self.call("Page.navigate", url=url)
        else:
            self.call("Page.reload")
        return self.wait_for(lambda s: s["origin"] != origin and s.get("frames", 0) >= 1,
                             timeout)

    def wait_for(self, what, timeout):
        """The page's status once what(status) holds / None after timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            status = self.status()
            if status and what(status):
                return status
            time.sleep(0.05)
        return None

    def wait_for_value(self, expression, timeout):
        """The value of expression once it is truthy / None after timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        return None

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def mouse(self, kind, x, y):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                  buttons=0 if kind == "mouseReleased" else 1, clickCount=1)

    def drag(self, device, x0, x1, y, steps=12):
        press, move, release = (("touchStart", "touchMove", "touchEnd") if device == "touch"
                                else ("mousePressed", "mouseMoved", "mouseReleased"))
        send = self.touch if device == "touch" else self.mouse
        send(press, x0, y)
        for i in range(1, steps + 1):
            send(move, x0 + (x1 - x0) * i / steps, y)
            time.sleep(1 / 60)
        send(release, x1, y)


def set_page_size(browser, width, height, ratio=1):
    browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=ratio, mobile=True)


def drag_and_landscape_checks(browser, page):
    """The same drag, a fifth of the page's width, turns the runner alike on pages 450, 720 and
    1170 CSS pixels wide, and on a phone's 390 at a device pixel ratio of 3 (1170 pixels); in
    landscape the game keeps portrait proportions."""
    turns = []
    for width, ratio in ((450, 1), (720, 1), (1170, 1), (390, 3)):
        height = width * 16 // 9
        set_page_size(browser, width, height, ratio)
        ready = browser.load(page) and browser.wait_for(
            lambda s: s.get("state") == "NotPlaying" and s["frames"] > 20, 30)
        if not ready:
            break
        y = height * 0.7
        browser.touch("touchStart", width * 0.5, y)
        browser.touch("touchEnd", width * 0.5, y)
        if not browser.wait_for(lambda s: s.get("state") == "Playing", 5):
            break
        time.sleep(0.2)
        before = browser.status()["turn"]
        browser.drag("touch", width * 0.3, width * 0.5, y)
        time.sleep(0.3)
        turn = (browser.status()["turn"] - before + 180) % 360 - 180
        turns.append(turn)
    print("test-web: a drag of a fifth of the width turns the runner by " +
          ", ".join(f"{t:.1f}" for t in turns) + " degrees at 450, 720 and 1170 CSS px and on "
          "a phone's 390 at 3 device pixels each")
    checks = [("the same drag in screen fractions turns alike at every page width",
               len(turns) == 4 and abs(turns[0]) > 10 and
               all(abs(t - turns[0]) < 1.0 for t in turns))]
    set_page_size(browser, 1280, 720)
    browser.load(page)
    rect = browser.evaluate("(function () { var r = Module.canvas.getBoundingClientRect();"
                            " return [r.width, r.height, Module.canvas.width,"
                            " Module.canvas.height]; })()") or [0, 1, 0, 1]
    print(f"test-web: in a 1280x720 page the canvas is {rect[0]:.0f}x{rect[1]:.0f} CSS px, "
          f"drawn at {rect[2]}x{rect[3]}")
    checks.append(("in landscape the game keeps portrait proportions",
                   abs(rect[0] / rect[1] - 9 / 16) < 0.01 and rect[2] / rect[3] < 0.6))
    set_page_size(browser, 720, 1280)
    return checks


# Stands in for Web Audio and navigator.vibrate, and lets a test hide the tab: injected before
# the page's own scripts, it records every call in window.duorunStubs.
STUBS = r"""
(function () {
  var stubs = window.duorunStubs = {audio: [], vibrate: [], hidden: false};
  function Node() {}
  Node.prototype.connect = function (next) { return next; };
  function Param() { this.value = 1; }
  function Context() {
    stubs.audio.push({call: "context"});
    this.state = "suspended";
    this.destination = new Node();
  }
  Context.prototype.resume = function () {
    stubs.audio.push({call: "resume"}); this.state = "running"; return Promise.resolve();
  };
  Context.prototype.suspend = function () {
    stubs.audio.push({call: "suspend"}); this.state = "suspended"; return Promise.resolve();
  };
  Context.prototype.decodeAudioData = function (data) {
    return Promise.resolve({length: data.byteLength});
  };
  Context.prototype.createGain = function () {
    var gain = new Node(); gain.gain = new Param(); return gain;
  };
  Context.prototype.createBufferSource = function () {
    var source = new Node();
    source.playbackRate = new Param();
    source.loop = false;
    source.start = function () {
      stubs.audio.push({call: "start", sound: source.buffer && source.buffer.duorunName,
                        rate: source.playbackRate.value, loop: source.loop});
    };
    source.stop = function () { stubs.audio.push({call: "stop"}); };
    return source;
  };
  window.AudioContext = Context;
  window.webkitAudioContext = Context;
  Object.defineProperty(navigator, "vibrate", {configurable: true, value: function (pattern) {
    stubs.vibrate.push(pattern); return true;
  }});
  Object.defineProperty(document, "hidden", {configurable: true,
                                             get: function () { return stubs.hidden; }});
  Object.defineProperty(document, "visibilityState", {configurable: true, get: function () {
    return stubs.hidden ? "hidden" : "visible";
  }});
  stubs.setHidden = function (hidden) {
    stubs.hidden = hidden;
    document.dispatchEvent(new Event("visibilitychange"));
  };
})();
"""


def sounds_heard(browser):
    return browser.evaluate("window.duorunStubs.audio") or []


def feedback_checks(browser, page):
    """Sound, vibration, settings and pause in the page, with the stubs in place."""
    checks = []
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=STUBS)
    browser.evaluate("localStorage.clear()")

    # A bot plays level 1; a tap on the page is what lets it make sound.
    browser.load(page + "?bot=good&fast=4")
    browser.wait_for(lambda s: s.get("state") == "Playing", 30)
    silent = sounds_heard(browser)
    checks.append(("no audio context before the first tap", silent == []))
    browser.touch("touchStart", 360, 1100)
    browser.touch("touchEnd", 360, 1100)
    heard = lambda what: browser.wait_for(lambda s: what(sounds_heard(browser)), 60)
    checks.append(("the first tap makes the audio context and starts the music loop",
                   heard(lambda a: {"call": "context"} in a and any(
                       c.get("sound") == "music" and c.get("loop") for c in a)) is not None))
    picked = heard(lambda a: any(c.get("sound") == "pickup" for c in a))
    checks.append(("a pick-up is heard", picked is not None))
    won = browser.wait_for(lambda s: s.get("state") == "Won", 120)
    calls = sounds_heard(browser)
    names = [c.get("sound") for c in calls if c.get("call") == "start"]
    rates = [c["rate"] for c in calls if c.get("sound") == "pickup"]
    print(f"test-web: heard {len(names)} sounds up to the win: {sorted(set(names))}; "
          f"pick-ups at rates {min(rates, default=0):.3f} to {max(rates, default=0):.3f}")
    checks.append(("the win is heard, after shattered obstacles and finish blocks",
                   won is not None and heard(lambda a: any(
                       c.get("sound") == "win" for c in a)) is not None
                   and "shatter" in names and "block" in names))
    checks.append(("a streak of pick-ups rises in pitch", max(rates, default=1) > 1.05))
    vibrations = browser.evaluate("window.duorunStubs.vibrate") or []
    print(f"test-web: vibrated {len(vibrations)} times: {vibrations[:3]} ... {vibrations[-2:]}")
    checks.append(("obstacles and the win vibrate (15 ms taps, the success pattern)",
                   15 in vibrations and [30, 60, 40] in vibrations))

    # The settings, opened from the start screen and switched by taps, survive a reload.
    browser.evaluate("localStorage.clear()")
    browser.load(page)
    browser.wait_for(lambda s: s.get("state") == "NotPlaying" and s["frames"] > 20, 30)
    tap = lambda x, y: (browser.touch("touchStart", x, y), time.sleep(0.1),
                        browser.touch("touchEnd", x, y), time.sleep(0.2))
    tap(605, 115)
    opened = browser.wait_for(lambda s: s.get("settingsOpen"), 5)
    checks.append(("the settings button on the start screen opens the settings",
                   opened is not None and opened.get("state") == "NotPlaying"))
    tap(360, 480)
    tap(360, 800)
    switched = browser.wait_for(lambda s: not s.get("soundOn") and not s.get("vibrationOn"), 5)
    reloaded = browser.load()
    print(f"test-web: after the taps sound {switched and switched.get('soundOn')}, vibration "
          f"{switched and switched.get('vibrationOn')}; after a reload sound "
          f"{reloaded and reloaded.get('soundOn')}, vibration "
          f"{reloaded and reloaded.get('vibrationOn')}, music {reloaded and reloaded.get('musicOn')}")
    checks.append(("sound and vibration switched off survive a reload",
                   switched is not None and reloaded is not None and not reloaded["soundOn"]
                   and not reloaded["vibrationOn"] and reloaded["musicOn"]))

    # A hidden tab pauses the level; coming back shows the pause screen; a tap resumes.
    browser.wait_for(lambda s: s.get("state") == "NotPlaying" and s["frames"] > 20, 30)
    browser.drag("touch", 300, 420, 900)
    playing = browser.wait_for(lambda s: s.get("state") == "Playing", 5)
    browser.evaluate("window.duorunStubs.setHidden(true)")
    time.sleep(0.3)
    browser.evaluate("window.duorunStubs.setHidden(false)")
    back = browser.wait_for(lambda s: s.get("state") == "Paused" and s.get("pauseScreen"), 5)
    steps = back and back["steps"]
    time.sleep(0.5)
    still = browser.status()
    checks.append(("a hidden tab comes back to the pause screen, the level held",
                   playing is not None and back is not None
                   and still.get("state") == "Paused"
                   and {"call": "suspend"} in sounds_heard(browser)))
    tap(360, 640)
    resumed = browser.wait_for(lambda s: s.get("state") == "Playing" and not s.get("pauseScreen"), 5)
    checks.append(("a tap on the pause screen resumes the level", resumed is not None))
    print(f"test-web: paused at step {steps}, resumed at {resumed and resumed['steps']}")
    return checks


def measure_frame_rate(browser, page, seconds=3):
    """Lets a bot play the stored level and prints the frames drawn per second; the status once
    the level is played / None."""
    playing = browser.load(page + "?bot=good") and browser.wait_for(
        lambda s: s.get("state") == "Playing", 30)
    if not playing:
        return None
    a, t0 = browser.status(), time.monotonic()
    time.sleep(seconds)
    b, t1 = browser.status(), time.monotonic()
    print(f"test-web: level {playing['storedLevel']}: "
          f"{(b['frames'] - a['frames']) / (t1 - t0):.0f} frames per second at 720x1280 in "
          f"software WebGL, {(b['steps'] - a['steps']) / (t1 - t0):.0f} steps (goal 60)")
    return playing


def turned_frames(status):
    return status["frames"] if status else 0


def picture_checks(path):
    width, height, rows = read_png(path)
    pixels = [p for row in rows for p in row]
    colours = len(set(pixels))
    green = sum(1 for r, g, b in pixels if g > r + 60 and g > b + 40)
    yellow = sum(1 for r, g, b in pixels if r > 150 and g > 110 and b < 90 and r - b > 110)
    print(f"test-web: {width}x{height} picture, {colours} colours, {green} green and {yellow} "
          f"yellow pixels")
    return [("the page is drawn (many colours)", colours > 200),
            ("the green half shows", green > 200),
            ("the yellow half shows", yellow > 200)]


def download_size(root):
    total = 0
    for name in ("index.html", "duorun.js", "duorun.wasm", "duorun.data"):
        with open(os.path.join(root, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total


def replay_checks(browser, desktop, tmp):
    """The page's replay of the run so far, saved with its button, played headless by the desktop
    program: the story the desktop tells is the one the page told live."""
    browser.evaluate("document.getElementById('save-replay').click()")
    text = browser.wait_for_value("Module.duorunLastReplay || ''", 5) or ""
    live = [line for line in browser.console if line.startswith("[")]
    path = os.path.join(tmp, "page.replay")
    with open(path, "w") as f:
        f.write(text)
    done = subprocess.run([os.path.abspath(desktop), "--headless", "--replay", path], cwd=tmp,
                          capture_output=True, text=True, timeout=300, check=False)
    played = [line for line in done.stdout.splitlines() if line.startswith("[")]
    # The page went on playing after the save; the replay holds what came before it.
    same = len(played) > 20 and "level won" in " ".join(played) and live[:len(played)] == played
    if not same:
        print(f"test-web: the replay ({len(text)} bytes, exit {done.returncode}) told "
              f"{len(played)} lines, the page {len(live)}:\n{done.stderr}")
        for i, (a, b) in enumerate(zip(played, live)):
            if a != b:
                print(f"test-web: line {i + 1} differs:\n  desktop: {a}\n  page:    {b}")
                break
    return [("the page's saved replay plays on the desktop as the page played it", same)]


def stored_progress(browser):
    """(Level, BestScore) in the page's storage, as the tab in use reads it."""
    return tuple(browser.evaluate(
        "(function () { var p = JSON.parse(localStorage.getItem('duorun.preferences') || '{}');"
        " return [p.Level || 0, p.BestScore || 0]; })()") or (0, 0))


def two_tab_checks(browser, page):
    """One tab plays, a second one waits; no write takes the progress back. The browser's
    current tab is the first one; it is closed, and the second one is current afterwards."""
    checks = []
    first = browser.load(page + "?bot=good&fast=8")
    if not first:
        return [("the first tab plays", False)]
    level = first["storedLevel"]
    target, second = browser.open_tab(page)
    with browser.on(second):
        time.sleep(3)
        text = browser.evaluate("(document.getElementById('status') || {}).textContent || ''")
        waiting = browser.status()
    print(f"test-web: the second tab says \"{text}\"")
    checks.append(("a second tab says the game is open in another tab and does not start",
                   "open in another tab" in text and not waiting.get("frames")))

    # The first tab in front again, so that it plays on.
    browser.call("Page.bringToFront")
    # Another page stores newer progress (as two pages would where the browser has no locks);
    # the first tab's next write meets it and keeps the higher values.
    newer = (level + 5, 99999)
    with browser.on(second):
        browser.evaluate("localStorage.setItem('duorun.preferences', JSON.stringify("
                         f"{{Level: {newer[0]}, BestScore: {newer[1]}}}))")
    met = browser.wait_for(lambda s: s.get("storedLevel", 0) >= newer[0], 120)
    kept = stored_progress(browser)
    print(f"test-web: stored level {level} in the first tab, {newer[0]} stored by another "
          f"page; after the first tab's write: {kept[0]}, best score {kept[1]}")
    checks.append(("a write that meets newer stored values keeps the higher level and best score",
                   met is not None and kept[0] >= newer[0] and kept[1] >= newer[1]))

    # Closing the first tab lets the second one start, at the stored level.
    browser.close_tab(browser.target)
    browser.target, browser.session = target, second
    started = browser.wait_for(lambda s: s.get("frames", 0) >= 1, 30)
    print(f"test-web: the second tab starts at stored level "
          f"{started['storedLevel'] if started else None} once the first one is closed")
    checks.append(("once the first tab is closed the second one plays, at the stored level",
                   started is not None and started["storedLevel"] >= newer[0]))
    return checks


def browser_checks(root, browser_path, save_screenshot, all_levels, desktop=""):
    checks = []
    handler = lambda *a, **k: QuietHandler(*a, directory=root, **k)
    with socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler) as server, \
            tempfile.TemporaryDirectory() as tmp:
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        page = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        browser = Browser(browser_path, os.path.join(tmp, "profile"))
        try:
            # A fresh profile: the game starts at level 1.
            first = browser.load(page)
            checks.append(("the first frame is drawn", first is not None))
            if not first:
                return checks, browser.console
            print(f"test-web: start to first frame {first['firstFrameMs'] / 1000:.2f} s "
                  f"(goal under 2 s)")
            checks.append(("a fresh page starts at stored level 1", first["storedLevel"] == 1))
            # The start screen once the game scene is in.
            browser.wait_for(lambda s: s.get("state") == "NotPlaying" and s["frames"] > 20, 30)
            shot = os.path.join(tmp, "page.png")
            browser.screenshot(shot)
            if save_screenshot:
                shutil.copyfile(shot, save_screenshot)
            checks += picture_checks(shot)

            # A finger drags: the level starts, and the runner turns.
            before = browser.status()
            browser.drag("touch", 300, 420, 900)
            started = browser.wait_for(lambda s: s.get("state") == "Playing", 5)
            checks.append(("a drag of a finger starts the level", started is not None))
            browser.drag("touch", 360, 520, 900)
            turned = browser.wait_for(lambda s: abs(s["turn"] - before["turn"]) > 1, 3)
            checks.append(("the drag turns the runner", turned is not None))
            # The mouse turns it back the other way.
            if turned:
                browser.drag("mouse", 520, 300, 900)
                back = browser.wait_for(lambda s: abs(s["turn"] - turned["turn"]) > 1, 3)
                checks.append(("a mouse drag turns the runner", back is not None))
            # A tap: the game goes on taking input.
            browser.touch("touchStart", 360, 900)
            browser.touch("touchEnd", 360, 900)
            checks.append(("the page keeps drawing after the input",
                           browser.wait_for(lambda s: s["frames"] > turned_frames(turned), 3)
                           is not None))

            checks += drag_and_landscape_checks(browser, page)

            # Frames per second while a bot plays the first level at the normal pace.
            playing = measure_frame_rate(browser, page)
            checks.append(("a bot plays in the page", playing is not None))

            # A bot wins the first level, at eight steps a frame: the stored level goes up.
            browser.console.clear()
            browser.load(page + "?bot=good&fast=8")
            won = browser.wait_for(lambda s: s.get("storedLevel", 1) >= 2, 120)
            checks.append(("a won level raises the stored level", won is not None))
            if desktop and won:
                checks += replay_checks(browser, desktop, tmp)
            stored = won["storedLevel"] if won else None
            # Back to the page without the bot, and reloaded: the stored level is kept.
            kept = [(browser.load(page) or {}).get("storedLevel"),
                    (browser.load() or {}).get("storedLevel")]
            print(f"test-web: stored level {stored} after the win, {kept[0]} on the next visit, "
                  f"{kept[1]} after a reload")
            checks.append(("the next visit and a reload keep the stored level",
                           stored is not None and kept == [stored, stored]))
            if stored:
                measure_frame_rate(browser, page)
            # Every level, its progress stored as a finished game would leave it.
            for level in range(1, all_levels + 1):
                browser.evaluate(f"localStorage.setItem('duorun.preferences', "
                                 f"JSON.stringify({{Level: {level}}}))")
                measure_frame_rate(browser, page)
            checks += feedback_checks(browser, page)
            checks += two_tab_checks(browser, page)
        finally:
            browser.close()
        return checks, browser.console


def transcript_checks(root, desktop):
    """The headless run, built for node, prints what the desktop program prints."""
    node = shutil.which("node") or shutil.which("nodejs")
    program = os.path.join(root, "node", "duorun.js")
    if not node or not os.path.exists(program):
        return [("the node run is there (node and build/web/node/duorun.js)", False)]
    run = ["--headless", "--levels", "3", "--seed", "7", "--prefs", "prefs.json"]
    outputs = []
    for command in ([os.path.abspath(desktop), *run],
                    [node, "--no-experimental-fetch", program, *run]):
        with tempfile.TemporaryDirectory() as tmp:
            done = subprocess.run(command, cwd=tmp, capture_output=True, text=True, timeout=300,
                                  check=False)
        if done.returncode != 0:
            print(f"test-web: {' '.join(command)} failed ({done.returncode}):\n{done.stderr}")
        outputs.append(done.stdout.splitlines())
    desktop_lines, node_lines = outputs
    for i, (a, b) in enumerate(zip(desktop_lines, node_lines)):
        if a != b:
            print(f"test-web: line {i + 1} differs:\n  desktop: {a}\n  node:    {b}")
            break
    print(f"test-web: --levels 3 --seed 7 prints {len(desktop_lines)} lines on the desktop, "
          f"{len(node_lines)} under node")
    return [("the node run prints the desktop's transcript",
             len(desktop_lines) > 100 and desktop_lines == node_lines)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?", default="build/web")
    parser.add_argument("--save-screenshot", default="")
    parser.add_argument("--frame-rates", type=int, default=0, metavar="N",
                        help="also measure the frame rate in levels 1 to N")
    parser.add_argument("--desktop", default="",
                        help="the desktop duorun, whose headless transcript node must print")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    for name in ("index.html", "duorun.js", "duorun.wasm", "duorun.data"):
        if not os.path.exists(os.path.join(root, name)):
            print(f"test-web: {os.path.join(root, name)} is missing; run make web first")
            return 1
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        print("test-web: chromium is not installed (scripts/bootstrap web installs it)")
        return 1
    size = download_size(root)
    print(f"test-web: the whole download is {size / 1e6:.2f} MB gzipped (at most 2 MB)")
    checks = [("the download is at most 2 MB gzipped", size <= 2_000_000)]
    if args.desktop:
        checks += transcript_checks(root, args.desktop)
    found, console = browser_checks(root, browser, args.save_screenshot, args.frame_rates,
                                    args.desktop)
    checks += found
    failed = 0
    for what, ok in checks:
        print(f"test-web: {'ok  ' if ok else 'FAIL'} {what}")
        failed += not ok
    if failed:
        print("test-web: the page said:\n  " + "\n  ".join(console[-40:]))
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
