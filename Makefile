# Two commands matter: `make run` and `make test`. Both install what is missing first.
# `make package` makes the Debian package (build/tallimo_<version>_amd64.deb).
BUILD ?= build
FUZZ_BUILD ?= build/fuzz
ASAN_BUILD ?= build/asan
JOBS ?= $(shell nproc)
SAMPLE ?= examples/sample.tlmo

.PHONY: setup configure build run test asan fuzz bench package clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIMO_WITH_QT=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -x $(BUILD)/tallimo ]; then \
	  $(BUILD)/tallimo $(SAMPLE); \
	else \
	  $(BUILD)/tallimo-cli report $(SAMPLE) balance-sheet; \
	fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600
	@$(MAKE) --no-print-directory asan
	@$(MAKE) --no-print-directory fuzz

# The tests of the layers without Qt (core, book, settings, reports, document, tools) once more, built with
# AddressSanitizer and UndefinedBehaviorSanitizer and with assertions on; any report fails the
# test. -O1 and line tables only keep the build short. Left out: the CLI's PDF and workbook
# tests, whose tallimo-render is made of Qt and LibreOffice.
ASAN_TESTS = core_tests book_tests settings_tests reports_tests document_tests cli_tests book_check_tests
asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DTALLIMO_WITH_QT=OFF -DTALLIMO_WITH_SPREADSHEETS=OFF \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS) --target $(ASAN_TESTS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=abort_on_error=0:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS) --timeout 900 -E '^(Cli\.WritesPdfAndSpreadsheetFiles|CliOutput\..*)$$'

fuzz: setup
	@CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -DTALLIMO_WITH_QT=OFF -DTALLIMO_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $$(cmake --build $(FUZZ_BUILD) --target help | sed -n 's/^\.\.\. \(.*_fuzz\)$$/\1/p')
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -R '_fuzz$$' -j$(JOBS)

package: build
	@cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tallimo_*.deb

bench: build
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
