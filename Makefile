# Front door. `make test` is what CI runs; `make demo` is the main job.
.PHONY: deps test demo bench dev clean install install-files

JOBS ?= $(shell nproc)

deps:
	scripts/install-deps

# The ci programs under AddressSanitizer and UndefinedBehaviorSanitizer, then the programs of
# cross-thread code under ThreadSanitizer.
test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --test-dir build/ci --output-on-failure -j $(JOBS)
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --test-dir build/dev --output-on-failure -j $(JOBS)

# Renders a bar of drums through the default sound, loaded as a CLAP plug-in (FORMAT=engine links the
# engine directly), and takes a picture of the editor (through CLAP when FORMAT=engine), on a virtual X
# display when there is none; the engine's debug log goes to build/demo/zof2-host.log.
FORMAT ?= clap
EDITOR_FORMAT = $(if $(filter engine,$(FORMAT)),clap,$(FORMAT))
ON_DISPLAY = $(if $(DISPLAY),,xvfb-run -a)
demo: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	mkdir -p build/demo
	build/release/tools/demo/zof2-demo-pattern build/demo/input.wav
	ZOF2_DEBUG_LOG=1 build/release/tools/host/zof2-host render --format $(FORMAT) --in build/demo/input.wav --out build/demo/output.wav \
		2> build/demo/zof2-host.log || { tail -n 1 build/demo/zof2-host.log; exit 1; }
	ZOF2_DEBUG_LOG=1 $(ON_DISPLAY) build/release/tools/host/zof2-host editor --format $(EDITOR_FORMAT) --editor-png build/demo/editor.png \
		2>> build/demo/zof2-host.log || { tail -n 1 build/demo/zof2-host.log; exit 1; }
	@echo "make demo: wrote build/demo/input.wav, build/demo/output.wav and build/demo/editor.png"

bench: deps
	cmake --preset release -DZQ_BUILD_BENCH=ON
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Copies the release build's bundles into the user's plug-in folders, or under $(PREFIX)/lib, each with
# a data folder beside it that holds what ships: the editor's Scripts, Images and Fonts (in its Data
# folder) and the factory preset banks (in Presets/ZOF2), the build's. The rest of an existing data folder
# is kept as it is. The user's presets and settings live in $XDG_CONFIG_HOME/ZOF2.data (see
# scripts/install-bundles).
CLAP_DIR ?= $(if $(PREFIX),$(PREFIX)/lib/clap,$(HOME)/.clap)
VST3_DIR ?= $(if $(PREFIX),$(PREFIX)/lib/vst3,$(HOME)/.vst3)
VST2_DIR ?= $(if $(PREFIX),$(PREFIX)/lib/vst,$(HOME)/.vst)
PLUGINS ?= build/release/plugins
install: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	$(MAKE) install-files

# The copying alone, from a plugins folder that is already built (PLUGINS, the release build's).
install-files:
	scripts/install-bundles "$(PLUGINS)" "$(CLAP_DIR)" "$(VST3_DIR)" "$(VST2_DIR)"

clean:
	rm -rf build
