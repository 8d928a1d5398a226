// The look at the names on the command line, before anything is opened.
#include "driver/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

std::vector<const char*> InputNames(int argc, char** argv) {
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') {
      names.push_back(arg);
      continue;
    }
    switch (arg[1]) {
    case 'i':
    case 'o':
    case 'e':
    case 'p':
    case 'f':
    case 's':
    case 'v': {
      const char* value = TakeValue(argc, argv, i);
      if (arg[1] == 'i' && value != nullptr) names.push_back(value);
      break;
    }
    default: break;  // no value, or an attached one only
    }
  }
  return names;
}

namespace {

// The look ends here; the walk itself will say why, or its open decide.
const WalkStop kLookEnds{.stops = true, .message = {}};

// Whether a name that reaches no file can be created: no link leads from
// it, and its folder lets a file be made there.
bool CanCreate(const char* name) {
  struct stat st;
  if (lstat(name, &st) == 0) return false;  // a link to no file yet
  std::string path = name;
  std::string::size_type slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return slash + 1 != path.size() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

WalkStop LookingFiles::ConvertFile(const char* name, bool to_standard_output) {
  WalkStop stop = LookAtInput(name, to_standard_output);
  if (!stop) MarkConversion(guard);
  return stop;
}

WalkStop LookingFiles::LookAtInput(const char* name, bool to_standard_output) {
  struct stat st;
  if (stat(name, &st) != 0 || S_ISDIR(st.st_mode) || access(name, R_OK) != 0) return kLookEnds;
  return ReadInput(guard, KeyOf(st), name, to_standard_output);
}

// A name for a stream the run already writes is continued without an open,
// so whether the user may open it does not matter.
WalkStop LookingFiles::LookAtWritten(const char* name, int first) {
  struct stat st;
  std::optional<FileKey> key;
  int continues = -1;
  if (stat(name, &st) == 0) {
    key = KeyOf(st);
    continues = StandardDescriptorOf(guard, st, first);
    if (continues < 0 && (S_ISDIR(st.st_mode) || access(name, W_OK) != 0)) return kLookEnds;
  } else if (!CanCreate(name)) {
    return kLookEnds;
  }
  return first == STDOUT_FILENO ? MakeOutput(guard, key, name, continues)
                                : MakeErrorFile(guard, key, name, continues);
}
