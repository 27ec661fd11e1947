# The front door: `make run` plays the game, `make test` runs every test.
# Both install what is missing (scripts/bootstrap), configure and build incrementally.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test test-asan bench build-debug build-release format bootstrap clean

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

bench: build-release
	@for b in build/release/bench_*; do echo "== $$b"; \
	  if [ "$${b##*/}" = bench_render ] && command -v xvfb-run >/dev/null; then \
	    xvfb-run -a -s "-screen 0 1280x1024x24" $$b; else $$b; fi; done

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
