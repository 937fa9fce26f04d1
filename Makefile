# make run   installs what is missing, builds and starts the program (in build/run)
# make test  installs what is missing, builds under the sanitizers and runs every test
# make test-clock  the same tests under faketime at six awkward instants (new year, clock
#            switches, midnight, a leap day; tests/run_under_faketime.sh)
# make bench builds and runs the benchmarks
# make install [PREFIX=/usr/local]  installs the commands, man pages and completion;
#            make uninstall removes what it installed (build/install_manifest.txt)
# make deb   builds the Debian package build/release/tidewick_<version>-1_<arch>.deb
# make fuzz  builds the libFuzzer targets of every reader (preset fuzz, clang, ASan+UBSan):
#            the profile, terminal input and replies, POSIX TZ strings, TZif files and the
#            report's command line; runs each for FUZZ_SECONDS on its committed seed corpus
#            tests/fuzz/corpus/<target> (new finds go to build/fuzz/corpus/<target>)

# dpkg-dev and file let CPack derive the package's Depends; mandoc and groff-base lint the man
# pages in the tests.
# python3-icalendar only checks the report's calendar files in the tests (/usr/bin/python3);
# xtide-data and tcd-utils give the tide tests an independent table of per-year tide factors.
# faketime pins the clock for the tests that need a fixed one, and runs make test-clock.
# zlib1g-dev: the report links libpng and zlib from their static archives.
PACKAGES := cmake make g++ pkg-config libncurses-dev libchafa-dev libglib2.0-dev libpng-dev \
            zlib1g-dev hershey-fonts-data libgtest-dev libgmock-dev libbenchmark-dev tmux python3 tzdata \
            clang-format console-data console-setup-linux \
            python3-icalendar xtide-data tcd-utils \
            dpkg-dev file mandoc groff-base faketime
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR := $(if $(CI),ON,OFF)

PREFIX ?= /usr/local

.PHONY: all deps build run test test-clock bench fuzz format format-check clean install uninstall deb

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

# The program's working folder: its profile and printer files stay out of the source tree.
run: build
	mkdir -p build/run
	cd build/run && ../release/bin/tidewick

# sudo only where the prefix (or its nearest existing parent) is not writable.
install: build
	@dir="$(PREFIX)"; while [ ! -d "$$dir" ]; do dir=$$(dirname "$$dir"); done; \
	as=""; [ -w "$$dir" ] || as="$(SUDO)"; \
	$$as cmake --install build/release --prefix "$(PREFIX)" && \
	cp build/release/install_manifest.txt build/install_manifest.txt

uninstall:
	@[ -f build/install_manifest.txt ] || { echo "nothing installed from here (no build/install_manifest.txt)"; exit 1; }
	@as=""; while IFS= read -r f || [ -n "$$f" ]; do [ -w "$$(dirname "$$f")" ] || as="$(SUDO)"; \
	done <build/install_manifest.txt; \
	$$as sh packaging/uninstall.sh build/install_manifest.txt && rm -f build/install_manifest.txt

deb: build
	cd build/release && cpack -G DEB
	@ls build/release/tidewick_*.deb

test: deps
	cmake --preset asan -DWERROR=$(WERROR) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-clock: deps
	cmake --preset asan -DWERROR=$(WERROR) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	sh tests/run_under_faketime.sh -j $(JOBS)

bench: build
	@for b in build/release/bin/*_bench; do [ -x "$$b" ] && "$$b"; done

# The tide stations' checks read Debian's harmonics file through restore_tide_db.
test test-clock: PACKAGES += xtide-data tcd-utils

FUZZ_SECONDS ?= 60
FUZZ_SEED ?= 0 # 0: a new seed each run
FUZZ_MAX_LEN ?= 4096
FUZZ_TARGETS := profile_fuzz terminal_input_fuzz time_zone_fuzz tzif_fuzz report_options_fuzz
# clang only for the fuzzer; target-specific, so deps installs it for this target alone.
fuzz: PACKAGES += clang
fuzz: deps
	cmake --preset fuzz -DWERROR=$(WERROR) >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	for target in $(FUZZ_TARGETS); do \
	    mkdir -p build/fuzz/corpus/$$target && \
	    echo "== $$target: $(FUZZ_SECONDS) s" && \
	    ./build/fuzz/bin/$$target -max_total_time=$(FUZZ_SECONDS) -seed=$(FUZZ_SEED) \
	        -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 -artifact_prefix=build/fuzz/ \
	        build/fuzz/corpus/$$target tests/fuzz/corpus/$$target || exit 1; \
	done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
