# alphacalc — the commands of README.md. Each target installs what is missing first.
BUILD_DIR   ?= build
BENCH_DIR   ?= build-bench
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR    ?= build-fuzz
FUZZ_SECONDS ?= 20
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local

.PHONY: all deps configure build run test test-sanitize fuzz bench format format-check translations install package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DALPHACALC_TESTS=ON

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/src/shell/alphacalc

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer; any
# report, a leak included, fails the test that caused it.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DALPHACALC_TESTS=ON -DALPHACALC_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS seconds (clang, libFuzzer, ASan + UBSan).
fuzz:
	@scripts/install-deps fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DALPHACALC_TESTS=OFF -DALPHACALC_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

bench:
	@scripts/install-deps bench
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DALPHACALC_TESTS=OFF -DALPHACALC_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done
	@echo "== bench/raw_end_to_end.sh"; bench/raw_end_to_end.sh $(BENCH_DIR)
	@echo "== bench/xlsx_end_to_end.sh"; bench/xlsx_end_to_end.sh $(BENCH_DIR)

# Both programs, the desktop entry, the icon, the metainfo and the manual page under PREFIX,
# below DESTDIR when it is set (a staging folder for packaging).
install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package alphacalc_VERSION_ARCH.deb, left in $(BUILD_DIR).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# Gathers the texts the program translates into translations/*.ts (lupdate); a new text arrives
# unfinished, for a translator to fill.
translations: configure
	@cmake --build $(BUILD_DIR) --target update_translations

format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the files and lines, when a tracked source is not as `make format` leaves it.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
