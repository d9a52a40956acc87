# Front door: `make run` and `make test` install what is missing, build, and run.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_PACKAGE ?= build-package
BUILD_WEB  ?= build-web
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
REPORT_FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test check-format test-main test-web test-asan fuzz bench package web clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONIT12_WERROR=ON \
	    -DMONIT12_WEB_SITE=$(CURDIR)/$(BUILD_WEB)/site $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: its window opens as soon as it is linked.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target monit12
	cd examples && ../$(BUILD)/app/monit12

test: build web
	$(MAKE) --no-print-directory check-format test-main test-web test-asan fuzz

# The browser page, in $(BUILD_WEB)/site: the core compiled to WebAssembly by Debian's emscripten,
# whose JavaScript optimiser finds Debian's acorn only through NODE_PATH. zlib comes from Debian's
# source package, the installed version, built for WebAssembly in the build tree.
export NODE_PATH := /usr/share/nodejs
web: deps
	scripts/wasm-zlib $(BUILD_WEB)/zlib
	emcmake cmake -S . -B $(BUILD_WEB) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMONIT12_WEB=ON \
	    -DZLIB_INCLUDE_DIR=$(CURDIR)/$(BUILD_WEB)/zlib/include \
	    -DZLIB_LIBRARY=$(CURDIR)/$(BUILD_WEB)/zlib/lib/libz.a >/dev/null
	cmake --build $(BUILD_WEB) -j $(JOBS) --target monit12_site

# The core's unit tables once more, run by Node from the WebAssembly build.
test-web: web
	cmake --build $(BUILD_WEB) -j $(JOBS)
	cd $(BUILD_WEB) && ctest --output-on-failure -j $(JOBS)

# Every C++ file as .clang-format (Debian's clang-format 14) makes it.
check-format: deps
	@scripts/check-format

test-main:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit tests and the end-to-end runs of --batch, --pdf, --png and --json once more under
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (not the Xvfb preview and print
# runs, not the package install). The suppressions name only Qt's and system libraries' own leaks.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMONIT12_WERROR=ON \
	    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
	    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    ctest --output-on-failure -j $(JOBS) -L 'unit|e2e' -LE package -E '^(PreviewE2E|PrintE2E)\.'

# Bounded libFuzzer runs over the data file reader and the amount conversion, and over the
# report-file loader.
fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONIT12_FUZZ_ONLY=ON \
	    -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	mkdir -p $(BUILD_FUZZ)/corpus $(BUILD_FUZZ)/report-corpus
	$(BUILD_FUZZ)/tests/fuzz/fuzz_data_file -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -rss_limit_mb=1024 \
	    -print_final_stats=1 $(BUILD_FUZZ)/corpus tests/fuzz/seeds
	$(BUILD_FUZZ)/tests/fuzz/fuzz_report_file -max_total_time=$(REPORT_FUZZ_SECONDS) -max_len=8192 \
	    -rss_limit_mb=1024 -print_final_stats=1 $(BUILD_FUZZ)/report-corpus tests/fuzz/report-seeds

bench: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONIT12_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	bench/run $(BUILD)

# The program and its package alone, no tests; then the checks the package must pass.
package: deps
	cmake -S . -B $(BUILD_PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONIT12_WERROR=ON \
	    -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_PACKAGE) -j $(JOBS) --target package
	scripts/check-package $(BUILD_PACKAGE)/monit12_*.deb .

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_PACKAGE) $(BUILD_WEB)
