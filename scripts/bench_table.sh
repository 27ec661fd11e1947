#!/usr/bin/env bash
# Runs every benchmark of a release build and ends with one table: measure, goal, figure, the
# floor or peer it is held against, and the ratio to it.
# Usage: scripts/bench_table.sh [build folder, default build/release]
# Rows come from the "TABLE|measure|goal|figure|floor|ratio|met" lines that benches print, and
# from the summary lines of benches that print their own ("... : <figure> (goal ...)").
set -u
build="${1:-build/release}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  if [ "${b##*/}" = bench_render ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$b" 2>&1 | tee -a "$out" || status=1
  else
    "$b" 2>&1 | tee -a "$out" || status=1
  fi
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done

# The program's own figures: its headless peak memory, and the node build against it.
echo "== scripts/bench_program.py"
python3 "$(dirname "$0")/bench_program.py" "$build" --web "${DUORUN_WEB_BUILD:-build/web}" 2>&1 |
  tee -a "$out"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

row() { printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "${4:--}" "${5:--}"; }
echo
echo "| measure | goal | figure | floor | ratio |"
echo "| --- | --- | --- | --- | --- |"
# (colour codes of the bench output that came before stripped, so a row starts its line)
sed 's/\x1b\[[0-9;]*m//g' "$out" | grep '^TABLE|' |
  while IFS='|' read -r _ measure goal figure floor ratio met; do
    [ "$met" = yes ] || ratio="$ratio (not met)"
    row "$measure" "$goal" "$figure" "$floor" "$ratio"
  done
# Benches of other parts that print a summary line of their own.
tween=$(grep -m1 'OutQuad float tweens per step' "$out" | sed 's/.*: //')
# (the default apart: bash 5.2 reads a quote inside "${x:-...}" as opening a quoted string)
[ -n "$tween" ] || tween="not measured (the peer's headers are not installed)"
row "10,000 OutQuad float tweens, per step, vs a header-only tween library" ">= 1.5x its speed" \
  "$tween" "the peer library"
exit $status
