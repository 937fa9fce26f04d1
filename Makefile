# make run   installs what is missing, builds and starts the program
# make test  installs what is missing, builds under the sanitizers and runs every test
# make bench builds and runs the benchmarks
# make fuzz  builds the profile reader's libFuzzer target with clang and runs it (FUZZ_SECONDS)

PACKAGES := cmake make g++ pkg-config libncurses-dev libchafa-dev libglib2.0-dev libpng-dev \
            hershey-fonts-data libgtest-dev libgmock-dev libbenchmark-dev tmux python3 tzdata \
            clang-format console-data console-setup-linux
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR := $(if $(CI),ON,OFF)

.PHONY: all deps build run test bench fuzz format format-check clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake --preset release -DWERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/bin/tidewick

test: deps
	cmake --preset asan -DWERROR=$(WERROR) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/release/bin/*_bench; do [ -x "$$b" ] && "$$b"; done

# The tide stations' checks read Debian's harmonics file through restore_tide_db.
test: PACKAGES += xtide-data tcd-utils

FUZZ_SECONDS ?= 60
FUZZ_FLAGS := -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
# clang only for the fuzzer; target-specific, so deps installs it for this target alone.
fuzz: PACKAGES += clang
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ -DTIDEWICK_TESTS=OFF -DSANITIZE=ON \
	    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	cmake --build build/fuzz --target locations -j $(JOBS)
	clang++ $(FUZZ_FLAGS) -I. -Ibuild/fuzz/tides/generated tests/shell/profile_fuzz.cpp \
	    shell/profile_text.cpp build/fuzz/locations/liblocations.a -o build/fuzz/profile_fuzz
	mkdir -p build/fuzz/corpus
	printf 'D A J  12 COM3        LAT    LON  TimeZone \n........NAME........ ##,## ###,## ##\nCamp                 43,05  71,13  5\n' \
	    >build/fuzz/corpus/seed
	./build/fuzz/profile_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build/fuzz/corpus

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
