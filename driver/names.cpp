// The input names of the command line.
#include "driver/names.h"

#include "driver/values.h"

// Collects pointers into argv in one pass, keeping duplicates and opening nothing.
std::vector<const char*> InputNames(int argc, char** argv) {
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') {
      names.push_back(arg);
    } else if (TakesValue(arg[1])) {
      // Called for every such flag, since it may advance i: "-o x a.c" yields only a.c.
      const char* value = TakeValue(argc, argv, i);
      if (arg[1] == 'i' && value != nullptr) names.push_back(value);
    }
  }
  return names;
}
