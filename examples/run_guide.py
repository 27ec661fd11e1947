#!/usr/bin/env python3
"""Runs a guide's commands as they stand: every fenced block whose info string is `sh ci`, in
order, in one bash session that starts in an empty temporary folder, stopping at the first
command that fails. Blocks marked plain `sh` are for the reader only (installing, opening a
window) and are left out.

    python3 examples/run_guide.py docs/make-a-game.md --prefix /where/duorun/is/installed

The prefix is handed to the commands as DUORUN_PREFIX, as the guide's install step sets it.
The folder is removed afterwards unless --keep is given.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(.*)$")


def ci_blocks(text):
    """The `sh ci` blocks of a markdown text: a list of (line number, code)."""
    blocks, current, start, info = [], None, 0, ""
    for number, line in enumerate(text.splitlines(), 1):
        match = FENCE.match(line)
        if current is None:
            if match:
                info, current, start = match.group(1).split(), [], number
        elif match and not match.group(1).strip():
            if info == ["sh", "ci"]:
                blocks.append((start, "\n".join(current) + "\n"))
            current = None
        else:
            current.append(line)
    if current is not None:
        raise ValueError(f"the block that starts at line {start} is never closed")
    return blocks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("guide")
    parser.add_argument("--prefix", required=True, help="where duorun is installed")
    parser.add_argument("--keep", action="store_true", help="keep the folder the guide ran in")
    args = parser.parse_args()

    with open(args.guide, encoding="utf-8") as f:
        blocks = ci_blocks(f.read())
    if not blocks:
        print(f"run_guide: {args.guide} has no `sh ci` blocks", file=sys.stderr)
        return 1

    folder = tempfile.mkdtemp(prefix="duorun-guide-")
    # Each block reports itself, then runs; `set -e` stops at the first failing command, and the
    # shell's last report names the block it was in.
    script = ["set -euo pipefail"]
    for index, (line, code) in enumerate(blocks, 1):
        script.append(f"echo '--- run_guide: block {index} of {len(blocks)} "
                      f"({os.path.basename(args.guide)}, line {line})' >&2")
        script.append(code)
    # As a reader's fresh shell: nothing of a make that runs this reaches the guide's builds.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    env["DUORUN_PREFIX"] = os.path.abspath(args.prefix)
    try:
        result = subprocess.run(["bash", "-c", "\n".join(script)], cwd=folder, env=env)
    finally:
        if args.keep:
            print(f"run_guide: the guide ran in {folder}", file=sys.stderr)
        else:
            shutil.rmtree(folder, ignore_errors=True)
    if result.returncode != 0:
        print(f"run_guide: {args.guide}: a command failed (exit code {result.returncode}); "
              "the last block reported above holds it", file=sys.stderr)
        return 1
    print(f"run_guide: {args.guide}: all {len(blocks)} blocks ran")
    return 0


if __name__ == "__main__":
    sys.exit(main())
