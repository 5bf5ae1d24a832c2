# tavo-util: `make run` starts the program on the simulated network, `make test` runs the whole suite.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin

.PHONY: all deps deps-program build programs run test bench install clean

all: build

# What the program needs to build and run; the tests need more (scripts/ensure-deps.sh says which).
deps-program:
	@bash scripts/ensure-deps.sh program

deps:
	@bash scripts/ensure-deps.sh all

$(BUILD)/CMakeCache.txt: | deps-program
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program and the simulator alone, not the tests and benchmarks.
programs: deps-program $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tavo-util tavo-sim

run: programs
	$(BUILD)/tavo-util --simulate $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

install: programs
	install -d $(DESTDIR)$(BINDIR)
	install -m 755 $(BUILD)/tavo-util $(BUILD)/tavo-sim $(DESTDIR)$(BINDIR)

clean:
	rm -rf $(BUILD)
