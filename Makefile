# make run   builds the menu of a preset (PRESET=default) and starts it in this folder, where
#            the shipped data/ lies.
# make test  builds everything with the tests and runs them all: the Linux build of the preset
#            and, beside the default one, both Windows builds (PRESET=asan for the sanitizers).
# On a fresh machine, ./make.sh installs make first.
PRESET ?= default
JOBS ?= $(shell nproc)
TEST_PRESETS = $(PRESET) $(if $(filter default,$(PRESET)),windows windows-x86)

.PHONY: run test

run:
	tools/install-deps.sh run
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS) --target run

test:
	tools/install-deps.sh test
	set -e; for preset in $(TEST_PRESETS); do \
	    cmake --preset $$preset -DBUILD_TESTING=ON -DMODELMENU_WERROR=ON; \
	    cmake --build --preset $$preset -j $(JOBS); \
	    ctest --preset $$preset -j $(JOBS); \
	done
