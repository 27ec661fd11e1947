#!/usr/bin/env python3
"""Mutation testing of one folder of the sources.

Makes single-point changes (mutants) to the C++ files of a folder, rebuilds each one
incrementally, runs the tests that cover the folder with a time limit, restores the file and
reports, per file, how many mutants the tests killed, how many survived and how many timed out,
with each survivor's line and change.

    scripts/mutate.py src/host/core [--limit 60] [--seed 1] [--tests test_host,test_physics]

A killed mutant made some test fail; a survivor passed every test, which means either that no
test looks at what the change broke, or that the change is equivalent (it alters no behaviour:
those are listed in scripts/mutate_equivalent.txt with the reason, and left out of the count).
A mutant that does not compile is counted apart ("stillborn") and never reaches the tests.

Every changed file is written back before the next mutant, and a journal of the file being
mutated (build/mutate/restore/) restores it on the next start if a run was killed half way.
"""

from __future__ import annotations

import argparse
import dataclasses
import os
import pathlib
import random
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "mutate"
JOURNAL = BUILD / "restore"
EQUIVALENT_FILE = ROOT / "scripts" / "mutate_equivalent.txt"

# Which test binaries cover which folder. Each binary links the whole engine and game, but runs
# only the tests of its own folder; the folder's own tests and those that drive it through the
# game are the ones that must notice a change there.
COVERING_TESTS = {
    # Not test_scenarios: whole levels played took 80 of the 81 s of a run of the three, and
    # the core mutants these two leave alive are of paths a level does not take.
    "src/host/core": ["test_host", "test_content"],
    "src/host/content": ["test_content", "test_host"],
    "src/host/physics": ["test_physics", "test_runner", "test_scenarios"],
    # The fracture, animation and camera tests live beside the physics ones, the camera's
    # screen mapping beside the UI's; test_content reads every engine type's fields by name.
    "src/host/render": ["test_render", "test_physics", "test_ui", "test_content", "test_skins",
                        "test_effects"],
    "src/host/tween": ["test_tweens", "test_ui", "test_effects"],
    "src/host/ui": ["test_ui", "test_front", "test_content", "test_dev_tools"],
    "src/host/text": ["test_ui", "test_content", "test_dev_tools"],
    "src/host/ports": ["test_host", "test_content", "test_services", "test_effects", "test_game"],
    # The window and GL face is drawn by the pictures test, which runs under a display server
    # of its own as the suite runs it (DISPLAY_TESTS).
    "src/front": ["test_front", "test_web", "test_pictures"],
    "src/game": ["test_game", "test_scenarios", "test_app"],
}


# Test binaries that draw: run under a virtual X server of their own (xvfb-run) with Mesa's
# software renderer, as the suite runs them. Each shard starts its own server, looking for a
# free display from a number of its own (servers started side by side from the same number race
# for it), above the numbers the suite uses; MUTATE_DISPLAY moves them, for two runs side by side.
DISPLAY_TESTS = {"test_pictures"}
DISPLAY_FIRST = int(os.environ.get("MUTATE_DISPLAY", "300"))

# Files of a room that only the browser build compiles (emcc), which the native build never
# builds: left out when the whole room is mutated.
BROWSER_ONLY = {
    "src/front": ["web/web_main.cpp", "web/node_faces.cpp"],
}


def covering_tests(room: str) -> list[str]:
    room = room.rstrip("/")
    if room in COVERING_TESTS:
        return COVERING_TESTS[room]
    # One file is covered by what covers its folder.
    if (ROOT / room).is_file():
        return covering_tests(str(pathlib.PurePosixPath(room).parent))
    # src/<subsystem> is tested by tests/<subsystem>, then by the whole levels played.
    name = pathlib.PurePosixPath(room).name
    tests = [f"test_{name}"] if (ROOT / "tests" / name).is_dir() else []
    return tests + ["test_scenarios"]


@dataclasses.dataclass
class Mutant:
    path: pathlib.Path  # relative to ROOT
    line: int  # 1-based
    operator: str
    original: str  # the whole line before
    mutated: str  # the whole line after
    # which of the file's lines with this same text it is (1, 2, ...), and how many there are
    occurrence: int = 1
    occurrences: int = 1

    def key(self) -> str:
        # A line whose text appears more than once in its file is told apart by its number
        # among them: path#2 is the second.
        where = f"{self.path}#{self.occurrence}" if self.occurrences > 1 else str(self.path)
        return f"{where} | {self.original.strip()} | {self.mutated.strip()}".strip()

    def change(self) -> str:
        return f"{self.original.strip()}  ->  {self.mutated.strip() or '(line dropped)'}"


# --- making mutants ---------------------------------------------------------------------------

# Binary operators stand between spaces in our formatted code; template brackets, arrows and
# unary operators do not, which is how they are told apart.
COMPARISON_FLIPS = [(" < ", " <= "), (" <= ", " < "), (" > ", " >= "), (" >= ", " > "),
                    (" == ", " != "), (" != ", " == ")]
LOGIC_FLIPS = [(" && ", " || "), (" || ", " && ")]
ARITHMETIC_SWAPS = [(" + ", " - "), (" - ", " + "), (" * ", " / "), (" / ", " * "),
                    (" += ", " -= "), (" -= ", " += ")]
INTEGER = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")
CALL_STATEMENT = re.compile(r"^\s*[A-Za-z_][\w:]*(\.|->|::)?[\w.:>-]*\(.*\);\s*$")
GUARD = re.compile(r"^\s*(if \(.*\) )?(return|continue|break);\s*$")
NEGATION = re.compile(r"(?<=[(\s])!(?=[A-Za-z_(])")


def code_part(line: str) -> str:
    """The line with its string and character literals blanked and its comment cut off, so
    that operators are looked for only in code (the blanks keep the columns)."""
    out = []
    i, quote = 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(" " if c != quote else c)
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def skip_line(stripped: str) -> bool:
    return (not stripped or stripped.startswith(("#", "//", "/*", "*", "static_assert",
                                                 "template", "using ", "namespace",
                                                 "requires"))
            or "DUORUN_" in stripped or "operator" in stripped)


def mutants_of_file(path: pathlib.Path) -> list[Mutant]:
    lines = (ROOT / path).read_text(encoding="utf-8").split("\n")
    totals: dict[str, int] = {}
    for line in lines:
        totals[line.strip()] = totals.get(line.strip(), 0) + 1
    seen: dict[str, int] = {}
    found: list[Mutant] = []
    in_block_comment = False
    previous = ""
    for index, line in enumerate(lines):
        stripped = line.strip()
        seen[stripped] = seen.get(stripped, 0) + 1
        if in_block_comment:
            in_block_comment = "*/" not in stripped
            continue
        if stripped.startswith("/*"):
            in_block_comment = "*/" not in stripped
            continue
        if skip_line(stripped):
            previous = stripped or previous
            continue
        code = code_part(line)

        occurrence = (seen[stripped], totals[stripped])

        def add(operator: str, start: int, end: int, text: str) -> None:
            found.append(Mutant(path, index + 1, operator, line, line[:start] + text + line[end:],
                                *occurrence))

        # A capacity hint changes no behaviour the tests can see (the allocation tests watch
        # steady play, not set-up): no mutant of it.
        if ".reserve(" in code:
            previous = stripped
            continue
        groups = [(COMPARISON_FLIPS, "comparison"), (LOGIC_FLIPS, "logic")]
        # Beside a string or character literal + and - join text, where a swap would not build.
        if '"' not in code and "'" not in code:
            groups.append((ARITHMETIC_SWAPS, "arithmetic"))
        for group, operator in groups:
            for before, after in group:
                for match in re.finditer(re.escape(before), code):
                    add(operator, match.start(), match.end(), after)
        for match in NEGATION.finditer(code):
            add("logic", match.start(), match.end(), "")
        # Constants: not in array sizes, case labels or enum values, where a change would not
        # build or would be a change of type rather than of behaviour.
        if not re.match(r"^(case |enum|\w+ = \d+,?$)", stripped) and "[" not in code:
            for match in INTEGER.finditer(code):
                value = int(match.group(1))
                for new in {value + 1, value - 1} - {-1}:
                    add("constant", match.start(), match.end(), str(new))
        # A whole statement: dropped only where it stands on a line of its own.
        starts_statement = previous.endswith((";", "{", "}", ":")) or not previous
        if starts_statement and CALL_STATEMENT.match(code) and " = " not in code \
                and not stripped.startswith(("return", "if ", "while ", "for ", "else")) \
                and code.count("(") == code.count(")"):
            found.append(Mutant(path, index + 1, "call", line, "", *occurrence))
        # A bare break ends a switch case, where dropping it would not build (fall-through is
        # an error).
        if GUARD.match(code) and starts_statement and stripped != "break;":
            found.append(Mutant(path, index + 1, "guard", line, "", *occurrence))
        previous = stripped
    return found


def sources_of(room: str, headers: bool) -> list[pathlib.Path]:
    """The room's source files; headers only when asked, since a changed header rebuilds
    every file that includes it (a core header: most of the build, for each mutant)."""
    folder = ROOT / room
    if folder.is_file():
        return [folder.relative_to(ROOT)]
    suffixes = (".cpp", ".h") if headers else (".cpp",)
    skipped = {folder / name for name in BROWSER_ONLY.get(room.rstrip("/"), [])}
    files = sorted(p for p in folder.rglob("*") if p.suffix in suffixes and p not in skipped)
    return [p.relative_to(ROOT) for p in files]


def equivalent_keys() -> set[str]:
    """The mutants judged equivalent, one a line: `path | original line | mutated line |
    reason`, the lines stripped (a dropped line's mutated line empty) and the path written
    path#N where the original line's text appears more than once in its file (the Nth of them). The code may hold | itself (a || b),
    so a line is taken as its key up to the last " | " (the reason holds none)."""
    if not EQUIVALENT_FILE.exists():
        return set()
    keys = set()
    for raw in EQUIVALENT_FILE.read_text(encoding="utf-8").splitlines():
        if raw.strip() and not raw.startswith("#") and " | " in raw:
            keys.add(raw.rsplit(" | ", 1)[0].strip())
    return keys


# --- building and running ---------------------------------------------------------------------


def configure(jobs: int) -> None:
    # The library's checked indexing: an index one past the end (a flipped < or a bound off by
    # one) stops the test at once instead of passing by luck.
    flags = "-O0 -g0 -D_GLIBCXX_ASSERTIONS"
    cache = BUILD / "CMakeCache.txt"
    if (BUILD / "build.ninja").exists() and cache.exists() and \
            f"CMAKE_CXX_FLAGS:STRING={flags}\n" in cache.read_text(encoding="utf-8"):
        return
    linker = ""
    if shutil.which("ld.lld"):
        linker = "-fuse-ld=lld"
    command = ["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja",
               "-DCMAKE_BUILD_TYPE=Mutate", f"-DCMAKE_CXX_FLAGS={flags}",
               f"-DCMAKE_EXE_LINKER_FLAGS={linker}", "-DDUORUN_BUILD_BENCHMARKS=OFF"]
    print(f"mutate: configuring {BUILD.relative_to(ROOT)}"
          f" ({'lld' if linker else 'the default linker'})", flush=True)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def build(targets: list[str], jobs: int, quiet: bool = True) -> bool:
    result = subprocess.run(["cmake", "--build", str(BUILD), "-j", str(jobs), "--target", *targets],
                            stdout=subprocess.PIPE if quiet else None,
                            stderr=subprocess.STDOUT if quiet else None)
    return result.returncode == 0


def test_command(target: str, shard: int) -> list[str]:
    command = [str(BUILD / target), "--gtest_brief=1", "--gtest_fail_fast"]
    if target not in DISPLAY_TESTS:
        return command
    xvfb = shutil.which("xvfb-run")
    if not xvfb:
        raise SystemExit(f"mutate: {target} draws and needs xvfb-run (scripts/bootstrap"
                         " installs it)")
    return [xvfb, "-a", "-n", str(DISPLAY_FIRST + 10 * shard), "-s", "-screen 0 1280x1024x24",
            *command]


def stop(process: subprocess.Popen) -> None:
    """Ends a test and everything it started: a polite signal first, so that a display server
    removes its lock file and its display number stays free, then a hard one."""
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    except ProcessLookupError:
        process.wait()


def run_tests(targets: list[str], time_limit: float, jobs: int) -> str:
    """'killed', 'survived' or 'timeout'. The binaries run side by side, each cut into shards
    so that the jobs are used (a drawing binary, the slowest, into as many as there are jobs),
    and the first failure stops the rest."""
    env = dict(os.environ, DUORUN_BINARY=str(BUILD / "duorun"), DUORUN_KILL_ROUNDS="0",
               LIBGL_ALWAYS_SOFTWARE="1")
    processes = []
    for target in targets:
        shards = jobs if target in DISPLAY_TESTS else max(1, jobs // len(targets))
        for index in range(shards):
            shard_env = dict(env, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
            processes.append(subprocess.Popen(
                test_command(target, index), env=shard_env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
    deadline = time.monotonic() + time_limit
    outcome = "survived"
    try:
        while processes:
            for process in list(processes):
                code = process.poll()
                if code is None:
                    continue
                processes.remove(process)
                if code != 0:
                    outcome = "killed"
                    return outcome
            if time.monotonic() > deadline:
                outcome = "timeout"
                return outcome
            time.sleep(0.02)
        return outcome
    finally:
        for process in processes:
            stop(process)


# --- the journal that restores a file a killed run left changed --------------------------------


def journal_path(path: pathlib.Path) -> pathlib.Path:
    return JOURNAL / (str(path).replace("/", "__") + ".orig")


def restore_left_over() -> None:
    if not JOURNAL.is_dir():
        return
    for saved in JOURNAL.glob("*.orig"):
        target = ROOT / saved.name[: -len(".orig")].replace("__", "/")
        shutil.copyfile(saved, target)
        saved.unlink()
        print(f"mutate: restored {target.relative_to(ROOT)} from a run that was stopped",
              flush=True)


class Applied:
    """Writes a mutant into its file and puts the original back, whatever happens."""

    def __init__(self, mutant: Mutant):
        self.mutant = mutant
        self.file = ROOT / mutant.path
        self.original = self.file.read_bytes()

    def __enter__(self):
        JOURNAL.mkdir(parents=True, exist_ok=True)
        journal_path(self.mutant.path).write_bytes(self.original)
        lines = self.original.decode("utf-8").split("\n")
        assert lines[self.mutant.line - 1] == self.mutant.original
        lines[self.mutant.line - 1] = self.mutant.mutated
        self.file.write_text("\n".join(lines), encoding="utf-8")
        return self

    def __exit__(self, *exc):
        self.file.write_bytes(self.original)
        journal_path(self.mutant.path).unlink(missing_ok=True)
        # The restored file must not look older than its objects, or the next build would
        # keep the mutant's object file.
        os.utime(self.file)
        return False


# --- report -----------------------------------------------------------------------------------


def report(results: dict[pathlib.Path, list[tuple[Mutant, str]]], equivalent: int) -> int:
    rows = []
    totals = {"killed": 0, "survived": 0, "timeout": 0, "stillborn": 0}
    for path, outcomes in results.items():
        counts = {k: sum(1 for _, o in outcomes if o == k) for k in totals}
        for k in totals:
            totals[k] += counts[k]
        rows.append((str(path), len(outcomes), counts))
    width = max([len(r[0]) for r in rows] + [4])
    print()
    print(f"| {'file':<{width}} | mutants | killed | survived | timed out | stillborn |")
    print(f"| {'-' * width} | ------- | ------ | -------- | --------- | --------- |")
    for name, total, c in rows:
        print(f"| {name:<{width}} | {total:7} | {c['killed']:6} | {c['survived']:8} |"
              f" {c['timeout']:9} | {c['stillborn']:9} |")
    judged = totals["killed"] + totals["survived"] + totals["timeout"]
    score = 100.0 * (totals["killed"] + totals["timeout"]) / judged if judged else 100.0
    print(f"| {'all':<{width}} | {sum(r[1] for r in rows):7} | {totals['killed']:6} |"
          f" {totals['survived']:8} | {totals['timeout']:9} | {totals['stillborn']:9} |")
    print()
    print(f"killed (or timed out): {score:.1f}% of {judged} mutants that built"
          f" ({equivalent} judged equivalent, left out)")
    survivors = [(m, o) for outcomes in results.values() for m, o in outcomes if o == "survived"]
    if survivors:
        print("\nsurvivors:")
        for mutant, _ in survivors:
            print(f"  {mutant.path}:{mutant.line} [{mutant.operator}] {mutant.change()}")
    return 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("room", help="a folder (or one file) of the sources, e.g. src/host/core")
    parser.add_argument("--limit", type=int, default=int(os.environ.get("LIMIT", "60")),
                        help="at most this many mutants, sampled by --seed (0: all)")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("SEED", "1")))
    parser.add_argument("--tests", default=os.environ.get("TESTS", ""),
                        help="comma-separated test binaries (default: those that cover the room)")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", os.cpu_count() or 2)))
    parser.add_argument("--headers", action="store_true",
                        default=os.environ.get("HEADERS", "") not in ("", "0"),
                        help="mutate the room's headers too (slow: each rebuilds its includers)")
    parser.add_argument("--list", action="store_true", help="only list the mutants")
    args = parser.parse_args()

    room = args.room.rstrip("/")
    if not (ROOT / room).exists() or not str((ROOT / room).resolve()).startswith(str(ROOT / "src")):
        print(f"mutate: {room} is not a folder or file under src/", file=sys.stderr)
        return 2
    restore_left_over()
    equivalent = equivalent_keys()
    # Two operators can make the same line (the same mutant twice): each is kept once.
    every = list({m.key(): m for path in sources_of(room, args.headers)
                  for m in mutants_of_file(path)}.values())
    judged_equivalent = [m for m in every if m.key() in equivalent]
    candidates = [m for m in every if m.key() not in equivalent]
    if args.limit and len(candidates) > args.limit:
        # The seed orders every mutant of the room, equivalent or not, and the sample is the
        # first LIMIT of that order not judged equivalent: judging one more equivalent brings
        # in the next mutant of the order instead of drawing a different sample.
        order = sorted(every, key=lambda m: (str(m.path), m.line, m.key()))
        random.Random(args.seed).shuffle(order)
        chosen = [m for m in order if m.key() not in equivalent][:args.limit]
        chosen.sort(key=lambda m: (str(m.path), m.line))
        sampled = f", a sample of {args.limit} (seed {args.seed})"
    else:
        chosen, sampled = candidates, ""
    if args.list:
        for m in chosen:
            print(f"{m.path}:{m.line} [{m.operator}] {m.change()}")
        return 0

    tests = [t for t in args.tests.split(",") if t] or covering_tests(room)
    tests = [t for t in tests if (ROOT / "tests" / t.removeprefix("test_")).is_dir()]
    if not tests:
        print(f"mutate: no tests cover {room}; name them with --tests", file=sys.stderr)
        return 2
    configure(args.jobs)
    print(f"mutate: building {', '.join(tests)} once", flush=True)
    if not build(tests + ["duorun"], args.jobs, quiet=False):
        print("mutate: the unchanged sources do not build", file=sys.stderr)
        return 1
    started = time.monotonic()
    if run_tests(tests, 600, args.jobs) != "survived":
        print("mutate: the tests fail on the unchanged sources; fix them first:", file=sys.stderr)
        env = dict(os.environ, DUORUN_BINARY=str(BUILD / "duorun"), DUORUN_KILL_ROUNDS="0",
                   LIBGL_ALWAYS_SOFTWARE="1")
        for target in tests:
            command = [c for c in test_command(target, 0) if c != "--gtest_fail_fast"]
            run = subprocess.run(command, env=env, text=True,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
            for line in run.stdout.splitlines():
                if line.startswith("[  FAILED  ]") and "listed below" not in line:
                    print(f"  {target}: {line[len('[  FAILED  ]'):].strip()}", file=sys.stderr)
        return 1
    baseline = time.monotonic() - started
    time_limit = max(10.0, 3 * baseline + 5)
    print(f"mutate: {len(every)} mutants in {room}{sampled}; tests take {baseline:.1f} s,"
          f" limit {time_limit:.0f} s", flush=True)

    results: dict[pathlib.Path, list[tuple[Mutant, str]]] = {}
    begun = time.monotonic()
    for number, mutant in enumerate(chosen, 1):
        with Applied(mutant):
            outcome = run_tests(tests, time_limit, args.jobs) if build(tests, args.jobs) else "stillborn"
        results.setdefault(mutant.path, []).append((mutant, outcome))
        elapsed = time.monotonic() - begun
        print(f"[{number}/{len(chosen)}] {elapsed:6.0f} s  {outcome:9} {mutant.path}:{mutant.line}"
              f" [{mutant.operator}]", flush=True)
    # The files are back as they were: rebuild so the build tree matches them again.
    build(tests, args.jobs)
    print(f"\nmutate: {len(chosen)} mutants in {time.monotonic() - begun:.0f} s")
    return report(results, len(judged_equivalent))


if __name__ == "__main__":
    sys.exit(main())
