// The input names of the command line.
#ifndef TARVEX_DRIVER_NAMES_H
#define TARVEX_DRIVER_NAMES_H

#include <vector>

// Every input the line names, in order: each file parameter, in either
// mode, and each -i value, taken by the value rule wherever it stands,
// whether or not the walk would reach it or accept it.
std::vector<const char*> InputNames(int argc, char** argv);

#endif  // TARVEX_DRIVER_NAMES_H
