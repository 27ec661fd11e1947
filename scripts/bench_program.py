#!/usr/bin/env python3
"""The program's own figures for `make bench` (scripts/bench_table.sh runs it), each printed as a
row of the bench table, "TABLE|measure|goal|figure|floor|ratio|met":

- the headless peak RSS: `duorun --headless --levels 20`, its peak resident set as the kernel
  counts it for the finished process (read by `/usr/bin/time -f %M`), the median of 7 runs;
- the node build against the native program: the same headless run of levels, played by
  build/web/node/duorun.js under node and by build/release/duorun, the transcripts compared
  byte for byte. A whole level is timed as the difference between a run of 41 levels and a run
  of 1, divided by 40 (each the fastest of 7 runs), so that starting the program
  (node's own start and the WebAssembly's compilation) is told apart; the start-up and the
  whole run's ratio are printed beside.

Every run starts from a fresh preferences file in a temporary folder, so the levels played are
the same whatever progress the person's own file holds.

    python3 scripts/bench_program.py [build/release] [--web build/web]
"""
import argparse
import os
import shutil
import statistics
import time
import subprocess
import sys
import tempfile

RUNS = 7
# the longer run of the node comparison, in levels
LONG = 41


# The peak is read by GNU time, a small program of its own: a child forked from this
# interpreter would count the interpreter's pages it shared before it became the program.
TIME = "/usr/bin/time"


def run(command):
    """(seconds of wall time, peak RSS in KiB, stdout) of one run from a fresh folder."""
    with tempfile.TemporaryDirectory() as tmp:
        peak_file = os.path.join(tmp, "peak.txt")
        with open(os.path.join(tmp, "out.txt"), "w+b") as out:
            start = time.perf_counter()
            done = subprocess.run([TIME, "-f", "%M", "-o", peak_file, *command, "--prefs",
                                   "prefs.json"], cwd=tmp, stdout=out,
                                  stderr=subprocess.DEVNULL, check=False)
            seconds = time.perf_counter() - start
            if done.returncode != 0:
                raise RuntimeError(f"{' '.join(command)} failed ({done.returncode})")
            out.seek(0)
            with open(peak_file) as f:
                peak = int(f.read().split()[-1])
            return seconds, peak, out.read()


def figures_of(command):
    """The fastest run's seconds and the median KiB over RUNS runs, and the transcript (the same
    in every run). The fastest rather than the median: the machine running the benches is often
    shared, and the run least held up by others is the nearest to what the program costs."""
    times, peaks, transcript = [], [], None
    for _ in range(RUNS):
        seconds, peak, text = run(command)
        if transcript is not None and text != transcript:
            raise RuntimeError(f"{' '.join(command)} printed another transcript on a second run")
        transcript = text
        times.append(seconds)
        peaks.append(peak)
    return min(times), statistics.median(peaks), transcript


def row(measure, goal, figure, floor, ratio, met):
    print(f"TABLE|{measure}|{goal}|{figure}|{floor}|{ratio}|{'yes' if met else 'no'}", flush=True)


def rss_row(duorun):
    _, peak, _ = figures_of([duorun, "--headless", "--levels", "20", "--seed", "7"])
    mb = peak / 1024
    print(f"headless peak RSS, duorun --headless --levels 20: {mb:.1f} MB (median of {RUNS})")
    row("headless peak RSS, `duorun --headless --levels 20`", "<= 8 MB", f"{mb:.1f} MB", "-",
        f"{mb / 8:.2f}x the goal", mb <= 8.0)


def node_row(duorun, web):
    measure = "whole browser level, node build vs native, same transcript"
    node = shutil.which("node") or shutil.which("nodejs")
    program = os.path.join(web, "node", "duorun.js")
    if not node or not os.path.exists(program):
        print(f"node run not measured: needs node and {program} (make web)")
        row(measure, "<= 2x", "not measured (make web builds the node run)", "-", "-", False)
        return
    figures = {}
    for name, command in (("native", [duorun]),
                          ("node", [node, "--no-experimental-fetch", program])):
        for levels in (1, LONG):
            figures[name, levels] = figures_of([*command, "--headless", "--levels", str(levels),
                                             "--seed", "7"])
            print(f"{name}, {levels} levels: {figures[name, levels][0] * 1000:.1f} ms "
                  f"(the fastest of {RUNS})", flush=True)
    for levels in (1, LONG):
        if figures["native", levels][2] != figures["node", levels][2]:
            print(f"the node run of {levels} levels prints another transcript than the native")
            row(measure, "<= 2x", "the transcripts differ", "-", "-", False)
            return
    lines = figures["native", LONG][2].count(b"\n")
    per_level = {name: (figures[name, LONG][0] - figures[name, 1][0]) / (LONG - 1)
                 for name in ("native", "node")}
    ratio = per_level["node"] / per_level["native"]
    whole = figures["node", LONG][0] / figures["native", LONG][0]
    startup = (figures["node", 1][0] - per_level["node"]) * 1000
    print(f"a level: native {per_level['native'] * 1000:.2f} ms, node "
          f"{per_level['node'] * 1000:.2f} ms ({ratio:.2f}x); the whole {LONG}-level run "
          f"{whole:.2f}x; node's start-up {startup:.0f} ms; transcripts the same ({lines} lines)")
    row(measure, "<= 2x",
        f"{per_level['node'] * 1000:.2f} ms a level under node (start-up {startup:.0f} ms; "
        f"{LONG} levels whole {whole:.1f}x)",
        f"native {per_level['native'] * 1000:.2f} ms a level", f"{ratio:.2f}x", ratio <= 2.0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--web", default="build/web")
    args = parser.parse_args()
    if not os.access(TIME, os.X_OK):
        print(f"bench_program: {TIME} is missing (the time package)")
        return 1
    duorun = os.path.abspath(os.path.join(args.build, "duorun"))
    try:
        rss_row(duorun)
        node_row(duorun, os.path.abspath(args.web))
    except RuntimeError as e:
        print(f"bench_program: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
