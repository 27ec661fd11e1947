# The front door: `make run` plays the game, `make test` runs every test.
# Both install what is missing (scripts/bootstrap), configure and build incrementally.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test test-asan test-long fuzz bench mutate build-debug build-release format bootstrap clean \
        web serve-web test-web install test-example

bootstrap:
	@bash scripts/bootstrap

build/release/build.ninja: | bootstrap
	cmake --preset release >/dev/null

build/debug/build.ninja: | bootstrap
	cmake --preset debug >/dev/null

build/asan/build.ninja: | bootstrap
	cmake --preset asan >/dev/null

build-release: bootstrap build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

build-debug: bootstrap build/debug/build.ninja
	cmake --build --preset debug -j $(JOBS)

run: bootstrap build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target duorun
	./build/release/duorun $(ARGS)

test: build-debug
	ctest --preset debug -j $(JOBS)

test-asan: bootstrap build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The kill test at full length: duorun killed with SIGKILL at 250 random moments of play.
KILL_ROUNDS ?= 250
test-long: build-debug
	DUORUN_BINARY=$(CURDIR)/build/debug/duorun DUORUN_KILL_ROUNDS=$(KILL_ROUNDS) \
	  ./build/debug/test_app --gtest_filter='KilledRun.*'

# Every fuzzer for FUZZ_SECONDS (60 by default), side by side; fails on a crash, a leak or a
# timeout. Needs clang 14 and its sanitizer runtime, which bootstrap installs.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/bootstrap fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run

# Mutation testing of one folder: `make mutate ROOM=src/host/core [LIMIT=60] [SEED=1]`
# (scripts/mutate.py; its own build in build/mutate, linked with lld where installed).
ROOM ?= src/host/core
LIMIT ?= 60
SEED ?= 1
mutate:
	@bash scripts/bootstrap mutate
	python3 scripts/mutate.py $(ROOM) --limit $(LIMIT) --seed $(SEED) --jobs $(JOBS)

# Every benchmark, then one table: measure, goal, figure (scripts/bench_table.sh). The node run
# it holds against the native one comes from the browser build's node target, built first
# where emcc is installed (`make web` installs it with the rest of the browser build).
bench: build-release
	@if command -v emcc >/dev/null; then \
	  test -f build/web/build.ninja || NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web \
	    -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; \
	  NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS) --target duorun_node; fi
	@bash scripts/bench_table.sh build/release

# The browser build: build/web/ holds index.html, duorun.js, .wasm and .data. Debian's emcc
# needs NODE_PATH for every link.
web:
	@bash scripts/bootstrap web
	@test -f build/web/build.ninja || NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web \
	  -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS)

serve-web: web
	@echo "duorun: serving build/web at http://127.0.0.1:8000/ (Ctrl-C stops)"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web

# The page in headless Chromium, and the headless run under node against the desktop's.
test-web: web bootstrap build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target duorun
	python3 tests/web/test_web.py build/web --desktop build/release/duorun

# The package a game builds on (docs/make-a-game.md): headers, static libraries, content and
# the CMake package, from the release build (its libraries alone are built), under PREFIX.
PREFIX ?= /usr/local
install: bootstrap build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target duorun_package
	cmake --install build/release --prefix "$(PREFIX)"

# The package installed into a temporary prefix and checked for paths of this machine, the
# example game (examples/hopper) built on it alone with its tests, a headless run and a
# picture, and the guide's commands run as they stand.
test-example: bootstrap build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target duorun_package
	JOBS=$(JOBS) bash examples/test_example.sh build/release

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
