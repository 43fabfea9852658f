#pragma once

#include <Inventor/SoDB.h>
#include <cstdio>

// Runs a check on each world named on the command line, with Coin set up around the run.
// `setUp` runs once Coin is ready; `passes(path)` says whether one world passed.
// Exits 0 when every world passed, 1 when one did not, 2 without a world to check.
template <class TSetUp, class TCheck>
int CheckEachWorld(int argc, char** argv, TSetUp setUp, TCheck passes)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORLD.wrl...\n", argv[0]);
        return 2;
    }
    SoDB::init();
    setUp();
    int failed = 0;
    for (int i = 1; i < argc; ++i)
        failed += passes(argv[i]) ? 0 : 1;
    SoDB::finish();
    return failed == 0 ? 0 : 1;
}
