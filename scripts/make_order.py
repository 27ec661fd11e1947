#!/usr/bin/env python3
"""Writes cmake/duorun_headless.order: the functions of `duorun` that a headless run calls, in the
order they are first called, one symbol a line. The release link lays them side by side at the
front of the program's code (lld's --symbol-ordering-file), so that a headless run maps those
pages and not the whole of it: the kernel maps a file's pages around each one first touched,
and spread over the code they took in nearly all of it (3.0 of 3.6 MB; side by side 1.8 MB).

The run is a headless one of the three modes under callgrind (valgrind), which lists every
function that ran. Rerun it after large changes of code; a stale file only lays the code less
well, since names it lists that are gone are passed over.

    python3 scripts/make_order.py [build/release]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

RUNS = (["--levels", "20"], ["--mode", "scenes", "--levels", "3"],
        ["--mode", "endless", "--levels", "1"])


def functions(callgrind_file, program):
    """The functions of `program` in the file, in the order callgrind first names them."""
    objects, names, current, order, seen = {}, {}, None, [], set()
    line_form = re.compile(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$")
    with open(callgrind_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = line_form.match(line.rstrip("\n"))
            if not m:
                continue
            kind, number, name = m.groups()
            table = objects if kind.endswith("ob") else names
            if name:
                table[number] = name
            if kind == "ob":
                current = objects[number]
            elif kind == "fn" and current == program:
                # (callgrind marks a function's recursion depth with 'N)
                symbol = re.sub(r"'\d+$", "", names[number])
                if symbol not in seen:
                    seen.add(symbol)
                    order.append(symbol)
    return order


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    program = os.path.realpath(os.path.join(build, "duorun"))
    if not shutil.which("valgrind"):
        print("make_order: needs valgrind (apt-get install valgrind)")
        return 1
    order, seen = [], set()
    for run in RUNS:
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "callgrind.out")
            command = ["valgrind", "--tool=callgrind", "--demangle=no",
                       f"--callgrind-out-file={out}", program, "--headless", "--seed", "7",
                       "--prefs", "prefs.json", *run]
            print("make_order:", " ".join(command[4:]), flush=True)
            done = subprocess.run(command, cwd=tmp, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, check=False)
            if done.returncode != 0:
                print(f"make_order: the run failed ({done.returncode})")
                return 1
            for symbol in functions(out, program):
                if symbol not in seen:
                    seen.add(symbol)
                    order.append(symbol)
    target = os.path.join(os.path.dirname(__file__), "..", "cmake", "duorun_headless.order")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(order) + "\n")
    print(f"make_order: {len(order)} functions written to cmake/duorun_headless.order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
