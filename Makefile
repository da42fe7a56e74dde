# `make run` opens the game, `make test` runs every test. Both install what is missing first: `make
# run` only what the game and the room server need, `make test` the test tools as well.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup setup-run build build-run run test sanitize tidy format format-check bench fuzz clean

all: build

setup:
	@scripts/setup test
setup-run:
	@scripts/setup run

# A build folder first configured by `make run` holds the game and the server alone; the test
# targets turn it on for the tests, benchmarks and fuzz targets, and `make run` then still builds
# only the two programs.
build-run: setup-run
	@[ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADRIFT_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quadrift quadrift-server

build: setup
	@grep -qs '^QUADRIFT_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt && [ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADRIFT_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build-run
	$(BUILD)/quadrift $(ARGS)

# The fuzz targets are built before the tests start, rather than by their first test, so that no
# test runs beside that build.
test: build
	@cmake --build $(BUILD) --target fuzz_targets
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole project built again with AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# folder, and every test run on it: the first finding fails its test.
SANITIZE_BUILD ?= build-sanitize
sanitize: setup
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || \
	  cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADRIFT_TESTS=ON -DQUADRIFT_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The checks of .clang-tidy over the project's own code: every finding fails. It reads the
# compile commands of a build without link-time optimisation, whose flags clang does not know.
TIDY_BUILD ?= build-tidy
tidy: setup
	@[ -f $(TIDY_BUILD)/build.ninja ] || \
	  cmake -S . -B $(TIDY_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADRIFT_TESTS=ON -DQUADRIFT_LTO=OFF >/dev/null
	run-clang-tidy -p $(TIDY_BUILD) -j $(JOBS) -quiet '$(CURDIR)/(src|apps|tests|bench|fuzz)/' >$(TIDY_BUILD)/tidy.log 2>&1 || \
	  { grep -A3 -E 'error:' $(TIDY_BUILD)/tidy.log; exit 1; }

# One layout for every source file, fixed by .clang-format: `make format` applies it, CI checks it.
FORMATTED = $(shell git ls-files '*.cpp' '*.h')
format:
	@clang-format -i $(FORMATTED)
format-check:
	@clang-format --dry-run -Werror $(FORMATTED)

# Each decoder's fuzz target for FUZZ_SECONDS (default 60); a crash leaves its input in build/fuzz.
FUZZ_SECONDS ?= 60
fuzz: build
	@cmake --build $(BUILD) --target fuzz_targets
	@for t in $(BUILD)/fuzz/fuzz_*; do \
	  n=$${t##*/fuzz_}; [ "$$n" = seeds ] && continue; echo "== $$n"; \
	  run=; seeds=$$n; case $$n in *_redis) run=fuzz/run_with_redis.sh; seeds=$${n%_redis};; esac; \
	  mkdir -p $(BUILD)/fuzz/found/$$n; \
	  $$run $$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(BUILD)/fuzz/crash-$$n- \
	    $(BUILD)/fuzz/found/$$n $(BUILD)/fuzz/seeds/$$seeds 2>&1 | grep -E '^(stat::number_of_executed_units|==.*ERROR|SUMMARY)' || true; \
	  ls $(BUILD)/fuzz/crash-$$n-* >/dev/null 2>&1 && { echo "fuzz: $$n crashed"; exit 1; }; \
	done; true

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TIDY_BUILD)
