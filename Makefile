# Front door. `make test` is what CI runs; `make demo` is the main job.
.PHONY: deps test hosts demo bench dev fuzz-build clean install install-files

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

# Every libFuzzer target of fuzz/ (clang), built and not run: scripts/fuzz runs one.
fuzz-build:
	scripts/install-deps --fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# Real third-party hosts and validators (ZQ_PEERS: ../shared/peers beside the checkout, else the
# machine's shared one) on the release bundles as a user installs them, and pluginval once on the ci
# preset's sanitizer bundles (tests/hosts). Without them a user's clone skips it; CI must have them.
ZQ_PEERS ?= $(firstword $(wildcard $(abspath $(CURDIR)/../shared/peers) /work/shared/peers))
HOSTS_JOBS ?= 8
ifeq ($(strip $(ZQ_PEERS)),)
hosts:
	@if [ "$$CI" = true ]; then echo "make hosts: FAILED: no third-party hosts in ../shared/peers (ZQ_PEERS)"; exit 1; fi; \
	echo "make hosts: not run: no third-party hosts in ../shared/peers (set ZQ_PEERS to their folder)"
else
hosts:
	scripts/install-deps --hosts
	cmake --preset ci
	cmake --build --preset ci --target ZOF2 -j $(JOBS)
	cmake --preset release -DZQ_PEERS=$(ZQ_PEERS)
	cmake --build --preset release --target ZOF2 zof2-host -j $(JOBS)
	ctest --test-dir build/release -L hosts --output-on-failure -j $(HOSTS_JOBS)
endif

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
