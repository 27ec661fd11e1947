#!/bin/bash
# Plays the same headless runs with two duorun binaries and compares their transcripts byte for
# byte: the levels, scenes and endless modes, the good, late and poor bots, 23 and 144 frames a
# second, --json and --show-ui --show-skins. For a change meant to leave every run as it was.
# Usage: scripts/compare_transcripts.sh BEFORE_BINARY AFTER_BINARY
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BEFORE_BINARY AFTER_BINARY" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
play() {
    local bin=$1 out=$2
    mkdir -p "$out"
    local name args
    while read -r name args; do
        # the same preferences path for both binaries (it is printed), made fresh for each run
        rm -rf "$work/run"
        mkdir -p "$work/run"
        # shellcheck disable=SC2086
        "$bin" --headless --prefs "$work/run/prefs.json" $args >"$out/$name.txt" 2>&1
        echo "exit code $?" >>"$out/$name.txt"
    done <<'RUNS'
l3 --levels 3 --seed 7
l25 --levels 25 --seed 7
late --levels 8 --seed 7 --bot late
poor --levels 5 --seed 7 --bot poor
scenes --levels 12 --seed 7 --mode scenes
endless --levels 2 --seed 7 --mode endless
f23 --levels 6 --seed 7 --frames-per-second 23
f144 --levels 6 --seed 7 --frames-per-second 144
json --levels 6 --seed 7 --json
ui --levels 6 --seed 7 --show-ui --show-skins
uiscenes --levels 6 --seed 7 --mode scenes --show-ui --show-skins
uiendless --levels 1 --seed 7 --mode endless --show-ui --show-skins
RUNS
}
play "$1" "$work/before"
play "$2" "$work/after"
status=0
for f in "$work"/before/*.txt; do
    name=$(basename "$f" .txt)
    if cmp -s "$f" "$work/after/$name.txt"; then
        echo "same: $name"
    else
        echo "differs: $name"
        diff "$f" "$work/after/$name.txt" | head -5
        status=1
    fi
done
exit $status
