# Two commands matter: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
FUZZ_BUILD ?= build/fuzz
JOBS ?= $(shell nproc)
SAMPLE ?= examples/sample.tlmo

.PHONY: setup configure build run test fuzz bench clean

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
	@$(MAKE) --no-print-directory fuzz

fuzz: setup
	@CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -DTALLIMO_WITH_QT=OFF -DTALLIMO_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $$(cmake --build $(FUZZ_BUILD) --target help | sed -n 's/^\.\.\. \(.*_fuzz\)$$/\1/p')
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -R '_fuzz$$' -j$(JOBS)

bench: build
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
