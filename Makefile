# Veltrane desktop client: `make run` and `make test` are all a newcomer needs.
SHELL := /bin/bash
.DEFAULT_GOAL := help
include config.mk

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
HOST_BUILD := $(BUILD)/host
ASAN_BUILD := $(BUILD)/host-asan
RELEASE_BUILD := $(BUILD)/release
PACKAGE_DIR := $(BUILD)/package
BINARY := $(HOST_BUILD)/veltrane
ARTIFACTS := artifacts
DATA := .data

export VITE_API_BASE_URL := $(API_BASE_URL)
export VITE_CDN_HOST := $(CDN_HOST)
export VITE_GEO_URL := $(GEO_URL)

CMAKE_SETTINGS := -G Ninja \
  -DVELTRANE_API_BASE_URL=$(API_BASE_URL) -DVELTRANE_CDN_HOST=$(CDN_HOST) \
  -DVELTRANE_CDN_REFERER=$(CDN_REFERER) -DVELTRANE_UPDATE_ENDPOINT=$(UPDATE_ENDPOINT) \
  -DVELTRANE_UPDATER_PUBKEY=$(UPDATER_PUBKEY) -DVELTRANE_UI_DIST=$(CURDIR)/dist

# A release: optimised (-O2, as Debian builds its packages), without development overrides, the web
# inspector, WebDriver automation or tests.
RELEASE_SETTINGS := -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DVELTRANE_DEV_OVERRIDES=OFF -DVELTRANE_DEVTOOLS=OFF -DVELTRANE_BUILD_TESTS=OFF

# Runs a command in a virtual display with its own session bus and an unlocked keyring.
HEADLESS := xvfb-run -a -s "-screen 0 1600x1200x24" scripts/with-keyring.sh

.PHONY: help deps ui host host-asan release package run test test-ts test-host test-desktop test-e2e test-package fuzz \
  lint format-check bench clean

help:
	@echo "make run    install what is missing, build, start the dev server and open the app"
	@echo "make test   install what is missing, build and run every suite"
	@echo "make bench  run the benchmarks"
	@echo "make package  build a release: the .deb and the self-updating executable in $(PACKAGE_DIR)"

# --- set-up ----------------------------------------------------------------------------

deps: $(BUILD)/.apt-stamp node_modules/.package-lock.json

$(BUILD)/.apt-stamp: scripts/install-deps.sh
	@bash scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

node_modules/.package-lock.json: package.json package-lock.json | $(BUILD)/.apt-stamp
	npm ci --no-audit --no-fund
	@touch $@

# --- builds ----------------------------------------------------------------------------

UI_SOURCES := $(shell find ui -type f -not -name '*.test.*' 2>/dev/null) package-lock.json config.mk

dist/index.html: $(UI_SOURCES) | deps
	npm run --silent build:ui

ui: dist/index.html

$(HOST_BUILD)/build.ninja: host/CMakeLists.txt config.mk | deps
	cmake -S host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_BUILD_BENCH=ON $(CMAKE_SETTINGS)

host: ui $(HOST_BUILD)/build.ninja
	cmake --build $(HOST_BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja: host/CMakeLists.txt config.mk | deps
	cmake -S host -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON $(CMAKE_SETTINGS)

host-asan: ui $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_programs

# The release executable in its own build folder. It is configured on every run, so that settings
# given on the command line (make package UPDATER_PUBKEY=…) always reach it.
release: ui | deps
	cmake -S host -B $(RELEASE_BUILD) $(RELEASE_SETTINGS) $(CMAKE_SETTINGS) >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target veltrane

# The Debian package and the per-user executable, from the release build.
package: release
	bash scripts/package.sh $(RELEASE_BUILD) $(PACKAGE_DIR)

# --- run -------------------------------------------------------------------------------

run: host
	@CDN_HOST="$(CDN_HOST)" CDN_REFERER="$(CDN_REFERER)" bash scripts/run.sh "$(BINARY)" "$(DEVSERVER_PORT)" "$(UI_PORT)" "$(DATA)"

# --- tests -----------------------------------------------------------------------------

test: deps lint format-check test-ts test-host test-desktop test-e2e fuzz test-package
	@echo "make test: every suite passed"

lint: deps
	npm run --silent typecheck
	npm run --silent lint

format-check: deps
	clang-format --dry-run --Werror $$(find host -name '*.cpp' -o -name '*.h')

test-ts: deps
	npx vitest run

test-host: host host-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

test-desktop: host
	@mkdir -p $(ARTIFACTS)
	VELTRANE_BINARY=$(BINARY) VELTRANE_API_PORT=$(DEVSERVER_PORT) ARTIFACTS_DIR=$(ARTIFACTS)/desktop \
	  $(HEADLESS) node --import tsx --test --test-concurrency=1 e2e/desktop/*.test.ts

# The release packages: their contents, desktop entry and metainfo, and the window that the
# installed desktop entry opens (extracted into a temporary root, never installed).
test-package: package
	@mkdir -p $(ARTIFACTS)
	$(HEADLESS) bash e2e/package/package-test.sh $(PACKAGE_DIR) $(ARTIFACTS)/package

# The screens in Debian's Chromium against a fresh dev server. The UI is built for a free
# port (the API address is a build setting) and the tests start the dev server on it.
E2E_DIST ?= $(BUILD)/e2e-dist
E2E_TESTS ?= e2e/browser/*.test.ts
test-e2e: deps
	@mkdir -p $(ARTIFACTS)
	port=$$(node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"); \
	VITE_API_BASE_URL=http://127.0.0.1:$$port/api/v1 VITE_GEO_URL=http://127.0.0.1:$$port/geo/json/ \
	  npx vite build --config ui/vite.config.ts --outDir $(CURDIR)/$(E2E_DIST) --emptyOutDir --logLevel warn && \
	E2E_API_PORT=$$port E2E_UI_DIST=$(E2E_DIST) ARTIFACTS_DIR=$(ARTIFACTS)/e2e \
	  node --import tsx --test --test-concurrency=1 $(E2E_TESTS)

# The host's parsers of outside input under libFuzzer, a short fixed time each.
FUZZ_SECONDS ?= 15
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# --- benchmarks ------------------------------------------------------------------------

bench: host
	@bash scripts/bench.sh "$(BINARY)" "$(HOST_BUILD)"

clean:
	rm -rf $(BUILD) dist $(ARTIFACTS)
