# Entry points for building, playing, testing, fuzzing and benchmarking askisi.
# Every target installs what it needs first (scripts/install-deps.sh is quick when all is there).

SHELL := bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := help

NPROC := $(shell nproc 2>/dev/null || echo 2)
# Ninja's own default (cores + 2) fits a 2-core, 24 GiB machine; JOBS=N overrides it.
JOBS ?=
NINJA_JOBS := $(if $(JOBS),-j$(JOBS))

BUILD_DIR := build
ASAN_DIR := build-asan
FUZZ_DIR := build-fuzz
WEB_DIR := build-web
# make serve-web: the port, and the address (WEB_HOST=0.0.0.0 lets a phone on the same network in).
WEB_PORT ?= 8080
WEB_HOST ?= 127.0.0.1

ARGS ?=
FUZZ_SECONDS ?= 60
BENCH_ARGS ?=
# A single test that runs longer than this has hung; without it ctest waits 25 minutes.
CTEST_TIMEOUT ?= 600
CTEST := ctest --output-on-failure --no-tests=error --timeout $(CTEST_TIMEOUT) -j$(NPROC)

# libpng reports every broken picture on stderr, so the picture fuzzer runs with the target's stderr
# closed (libFuzzer's own output and sanitizer reports still show).
# The picture fuzzer needs the SDL backend, which the fuzz build has when SDL's libraries are there
# (looked up when the recipe runs, after deps).
HAVE_SDL = $(shell pkg-config --exists sdl2 SDL2_image SDL2_ttf SDL2_mixer 2>/dev/null && echo ON || echo OFF)
PICTURE_FUZZER = $(if $(filter ON,$(HAVE_SDL)),fuzz_picture_cache)
FUZZERS = fuzz_scene_loader fuzz_script_parser fuzz_script_value $(PICTURE_FUZZER)
FORMAT_DIRS := engine game app tests bench fuzz

SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: help deps configure build play test test-sanitize fuzz bench format format-check clean \
  web serve-web bench-web bench-peers bench-scenes

help:
	@echo "make play           build and start the game (extra arguments: ARGS='...')"
	@echo "make test           build everything in $(BUILD_DIR)/ with -Werror and run ctest"
	@echo "make test-sanitize  the same in $(ASAN_DIR)/ under AddressSanitizer + UBSan (Debug)"
	@echo "make fuzz           build the libFuzzer targets in $(FUZZ_DIR)/, run each FUZZ_SECONDS=$(FUZZ_SECONDS)"
	@echo "make bench          build and run every $(BUILD_DIR)/bench/bench_* (extra arguments: BENCH_ARGS='...')"
	@echo "make web           build the browser version into $(WEB_DIR)/ (index.html, askisi.js/.wasm/.data)"
	@echo "make serve-web      build it and serve it on http://$(WEB_HOST):$(WEB_PORT)/ (WEB_PORT=, WEB_HOST=)"
	@echo "make bench-web      the browser version's start and frame times beside the desktop's"
	@echo "make bench-peers    frame and start times of the windowed player beside the LÖVE and Godot peers"
	@echo "make bench-scenes   every shipped scene's frame times in the windowed player (60 fps at p99?)"
	@echo "make format         clang-format -i the sources;  make format-check  only report"
	@echo "make deps           install the Debian packages;  make clean  remove the build dirs"

deps:
	@bash scripts/install-deps.sh

# build/ is shared by play, test and bench. Only `make test` sets ASKISI_WERROR; the others leave the
# cached value alone, so switching between them never rebuilds everything.
configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASKISI_BENCH=ON

build: configure
	ninja -C $(BUILD_DIR) $(NINJA_JOBS)

play: configure
	ninja -C $(BUILD_DIR) $(NINJA_JOBS) askisi
	./$(BUILD_DIR)/app/askisi play --content content --start CS_StartMenu $(ARGS)

# The web tests in ctest (tests/web/) use the page in $(WEB_DIR)/, built here first.
test: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASKISI_BENCH=ON -DASKISI_WERROR=ON \
	  -DASKISI_WEB_DIR=$(abspath $(WEB_DIR))
	ninja -C $(BUILD_DIR) $(NINJA_JOBS)
	bash scripts/web-build.sh $(WEB_DIR)
	$(CTEST) --test-dir $(BUILD_DIR)

# The sanitizer options are exported to the build too: test discovery runs the test binary.
test-sanitize: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DASKISI_WERROR=ON \
	  -DASKISI_SANITIZE=ON -DASKISI_BENCH=OFF
	$(SANITIZER_ENV) ninja -C $(ASAN_DIR) $(NINJA_JOBS)
	$(SANITIZER_ENV) $(CTEST) --test-dir $(ASAN_DIR)

# $(call run_fuzzer,TARGET,SEED_DIR,SEED_PATTERN[,OPTIONS]): a fresh corpus from the shipped files, then a
# time-boxed run with any extra libFuzzer OPTIONS. libFuzzer exits non-zero on a crash, leak, out-of-memory or per-input timeout and
# writes the input to artifacts/TARGET/; that non-zero exit fails the target.
define run_fuzzer
	@echo "== $(1): seeding $(FUZZ_DIR)/corpus/$(1) from $(2)/**/$(3)"
	rm -rf $(FUZZ_DIR)/corpus/$(1) $(FUZZ_DIR)/artifacts/$(1)
	mkdir -p $(FUZZ_DIR)/corpus/$(1) $(FUZZ_DIR)/artifacts/$(1)
	@n=0; if [ -d $(2) ]; then \
	  while IFS= read -r -d '' f; do \
	    cp "$$f" "$(FUZZ_DIR)/corpus/$(1)/$$(printf '%s' "$${f#./}" | tr '/' '_')"; n=$$((n + 1)); \
	  done < <(find $(2) -type f -name '$(3)' -print0); \
	fi; \
	echo "== $(1): $$n seed files"; \
	if [ $$n -eq 0 ]; then echo "== $(1): warning: no seeds, starting from an empty corpus"; fi
	@echo "== $(1): fuzzing for $(FUZZ_SECONDS)s"
	@if ! $(SANITIZER_ENV) ./$(FUZZ_DIR)/fuzz/$(1) -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
	    -timeout=30 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/$(1)/ $(4) \
	    $(FUZZ_DIR)/corpus/$(1); then \
	  echo "== $(1): FAILED; inputs kept in $(FUZZ_DIR)/artifacts/$(1)/:"; \
	  ls -l $(FUZZ_DIR)/artifacts/$(1)/; \
	  echo "== reproduce with: ./$(FUZZ_DIR)/fuzz/$(1) $(FUZZ_DIR)/artifacts/$(1)/<file>"; \
	  exit 1; \
	fi
	@echo "== $(1): no crash in $(FUZZ_SECONDS)s"
endef

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ \
	  -DASKISI_FUZZ=ON -DASKISI_BENCH=OFF -DASKISI_SDL=$(HAVE_SDL)
	ninja -C $(FUZZ_DIR) $(NINJA_JOBS) $(FUZZERS)
	$(call run_fuzzer,fuzz_scene_loader,content,*.scene.json)
	$(call run_fuzzer,fuzz_script_parser,tests/scenarios,*.script)
	$(if $(PICTURE_FUZZER),$(call run_fuzzer,fuzz_picture_cache,tests/scenefile/data,*.png,-close_fd_mask=2))
	$(call run_fuzzer,fuzz_script_value,tests/scenarios,*.scene.json)

bench: configure
	ninja -C $(BUILD_DIR) $(NINJA_JOBS)
	@mapfile -t benches < <(find $(BUILD_DIR)/bench -maxdepth 1 -type f -executable -name 'bench_*' \
	    2>/dev/null | sort); \
	if [ $${#benches[@]} -eq 0 ]; then \
	  echo "bench: no bench_* programs in $(BUILD_DIR)/bench/" >&2; exit 1; \
	fi; \
	for b in "$${benches[@]}"; do echo "== $$b"; "$$b" $(BENCH_ARGS); done

# The browser version: wasm libraries from Debian's source packages (cached in $(WEB_DIR)/deps),
# then the game; the folder is then ready for any static web server.
web: deps
	bash scripts/web-build.sh $(WEB_DIR)

serve-web: web
	@if [ "$(WEB_HOST)" = 0.0.0.0 ]; then \
	  echo "serve-web: open one of these on a phone on the same network (Ctrl-C ends it):"; \
	  for a in $$(hostname -I 2>/dev/null); do \
	    case $$a in 127.*|::1|fe80:*) ;; *:*) echo "  http://[$$a]:$(WEB_PORT)/";; *) echo "  http://$$a:$(WEB_PORT)/";; esac; \
	  done; \
	  echo "  installing it on the phone (offline play) needs HTTPS or localhost: on Android, connect it by USB,"; \
	  echo "  run 'adb reverse tcp:$(WEB_PORT) tcp:$(WEB_PORT)' and open http://localhost:$(WEB_PORT)/ there"; \
	else echo "serve-web: http://$(WEB_HOST):$(WEB_PORT)/  (Ctrl-C ends it)"; fi
	python3 scripts/web-serve.py --bind $(WEB_HOST) --port $(WEB_PORT) $(WEB_DIR)

# Start-up and per-frame figures of the browser version in headless chromium beside the desktop's.
bench-web: web configure
	ninja -C $(BUILD_DIR) $(NINJA_JOBS) askisi
	node scripts/web-bench.js --web $(WEB_DIR) --askisi $(BUILD_DIR)/app/askisi --peer love $(BENCH_ARGS)

# The windowed player beside the peer programs in ../shared/peers on the same load (bench/peers.sh
# installs love, godot3 and Xvfb when missing).
bench-peers: configure
	ninja -C $(BUILD_DIR) $(NINJA_JOBS) askisi
	ASKISI=$(BUILD_DIR)/app/askisi bash bench/peers.sh $(BENCH_ARGS)

# Every shipped scene in the windowed player under Xvfb: median and p99 frame times.
bench-scenes: configure
	ninja -C $(BUILD_DIR) $(NINJA_JOBS) askisi
	ASKISI=$(BUILD_DIR)/app/askisi bash bench/scenes-fps.sh

FORMAT_FILES = $(shell find $(FORMAT_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)

format: deps
	$(if $(FORMAT_FILES),clang-format -i $(FORMAT_FILES),@echo "format: no sources")

format-check: deps
	$(if $(FORMAT_FILES),clang-format --dry-run --Werror $(FORMAT_FILES),@echo "format: no sources")

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(WEB_DIR)
