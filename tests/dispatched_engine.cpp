// Prints the name of the engine Scan takes on the processor it runs on, as
// the tests name engines: for the test engine_models, which runs it on
// emulated processor models.
#include <cstdio>

#include "scan/test_hooks.h"
#include "tests/scan_harness.h"

// The name is flushed before the exit: on a model whose C library dies in
// the exit handlers (a coverage build's writer of counts, say), it is out.
int main() { return std::puts(NameOf(DispatchedEngine())) < 0 || std::fflush(stdout) != 0; }
