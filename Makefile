# Front door. `make test` is what CI runs; `make demo` is the main job.
.PHONY: deps test demo bench dev clean

JOBS ?= $(shell nproc)

deps:
	scripts/install-deps

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --test-dir build/ci --output-on-failure -j $(JOBS)

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --test-dir build/dev --output-on-failure -j $(JOBS)

demo: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@echo "make demo: the library is built in build/release; there is no demo yet (the command-line host does not exist)."

bench: deps
	cmake --preset release -DZQ_BUILD_BENCH=ON
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
