// Prints the name of the engine Scan takes on the processor it runs on, as
// the tests name engines: for the test engine_models, which runs it on
// emulated processor models.
#include <cstdio>

#include "scan/test_hooks.h"
#include "tests/scan_harness.h"

int main() { return std::puts(NameOf(DispatchedEngine())) < 0; }
