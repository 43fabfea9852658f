# make run   builds the menu of a preset (PRESET=default) and starts it in this folder, where
#            the shipped data/ lies.
# make test  builds everything with the tests and runs them all: the Linux build of the preset
#            and, beside the default one, both Windows builds (PRESET=asan for the sanitizers).
#            Each is a CMake workflow preset (test, asan-test, windows-test, ...: configure,
#            build, test) in a tree of its own, so that the preset's own tree is never built
#            with the tests or with warnings as errors.
# On a fresh machine, ./make.sh installs make first.
PRESET ?= default
JOBS ?= $(shell nproc)
TEST_PRESETS = $(if $(filter default,$(PRESET)),test windows-test windows-x86-test,$(PRESET)-test)

.PHONY: run test

run:
	tools/install-deps.sh run
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS) --target run

# The workflows build and test with $(JOBS) jobs at a time.
test: export CMAKE_BUILD_PARALLEL_LEVEL = $(JOBS)
test: export CTEST_PARALLEL_LEVEL = $(JOBS)
test:
	tools/install-deps.sh test
	set -e; for preset in $(TEST_PRESETS); do cmake --workflow --preset $$preset; done
