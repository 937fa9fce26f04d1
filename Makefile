# make run   installs what is missing, builds and starts the program
# make test  installs what is missing, builds under the sanitizers and runs every test
# make bench builds and runs the benchmarks

PACKAGES := cmake make g++ pkg-config libncurses-dev libchafa-dev libglib2.0-dev libpng-dev \
            hershey-fonts-data libgtest-dev libgmock-dev libbenchmark-dev tmux python3 \
            clang-format
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR := $(if $(CI),ON,OFF)

.PHONY: all deps build run test bench format format-check clean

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

format:
	git ls-files '*.cpp' '*.h' '*.inc' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
