# make run   builds the menu and starts it in this folder, where the shipped data/ lies.
# make test  builds everything and runs every test (PRESET=asan for the sanitizer build).
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: run test build

run: build
	tools/run-menu.sh

build:
	tools/install-deps.sh run
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

test:
	tools/install-deps.sh test
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)
