#!/usr/bin/env bash
# make test-example: duorun installed into a temporary prefix, checked for paths of this machine,
# then the example game copied out of the tree and built on that prefix alone, its tests and a
# headless run (and a picture in a hidden window under a virtual X server, when xvfb-run is
# there), then the guide's commands (docs/make-a-game.md) as they stand.
#
#   bash examples/test_example.sh [BUILD_DIR]     (build/release by default; JOBS=N)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=${1:-build/release}
jobs=${JOBS:-2}
if [ ! -f "$build/cmake_install.cmake" ]; then
  echo "test-example: $build is not a configured build (make build-release makes one)" >&2
  exit 1
fi
build_abs=$(cd "$build" && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/duorun-example-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

step() { echo "=== test-example: $*"; }

step "installing $build into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

step "the installed files hold no path of the sources or the build"
# Every file, binary ones too (the archives): a path of this machine would tie the package to it.
if matches=$(grep -rlaF -e "$root" -e "$build_abs" -e "$(pwd)" "$prefix"); then
  echo "test-example: these installed files name $root or $build_abs:" >&2
  echo "$matches" >&2
  exit 1
fi

step "the package's version: 0.1 is found, 0.2 is not"
mkdir -p "$work/version"
cat > "$work/version/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.24)
project(version_check CXX)
find_package(duorun 0.1 REQUIRED)
find_package(duorun 0.2 QUIET)
if(duorun_FOUND)
  message(FATAL_ERROR "duorun 0.2 was found in a 0.1 package")
endif()
CMAKE
cmake -S "$work/version" -B "$work/version/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null

step "the example's README builds in examples/hopper/build, which git leaves alone"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
   ! git check-ignore -q examples/hopper/build/CMakeCache.txt; then
  echo "test-example: examples/hopper/build (where its README builds) is not ignored by git" >&2
  exit 1
fi

step "the example, out of the tree, on the installed package alone"
cp -r examples/hopper "$work/hopper"
if grep -nE '\.\./|'"$root" "$work/hopper/CMakeLists.txt"; then
  echo "test-example: examples/hopper/CMakeLists.txt names a path inside duorun's sources" >&2
  exit 1
fi
cmake -S "$work/hopper" -B "$work/hopper-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/hopper-build" -j "$jobs"

step "the example's tests"
ctest --test-dir "$work/hopper-build" --output-on-failure -j "$jobs"

step "the example headless, with its bot"
"$work/hopper-build/hopper" --levels 3 --seed 3

step "the example in a hidden window"
if command -v xvfb-run >/dev/null; then
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$work/hopper-build/hopper" --screenshot "$work/hopper.png" --frames 120
  test -s "$work/hopper.png"
else
  echo "test-example: skipped: xvfb-run is not installed (scripts/bootstrap installs it)"
fi

step "the guide's commands (docs/make-a-game.md)"
python3 examples/run_guide.py docs/make-a-game.md --prefix "$prefix"

step "passed"
