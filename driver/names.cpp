// The look at the names on the command line before the walk.
#include "driver/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The look ends here; the walk itself will say why.
const WalkStop kLookEnds{.stops = true, .message = {}};

// The key of the file that creating `name` would make: its directory and its
// name there. None where the directory does not let it be created.
std::optional<FileKey> NewFileKey(const char* name) {
  std::string path = name;
  std::string::size_type slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  if (entry.empty() || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      access(directory.c_str(), W_OK | X_OK) != 0) {
    return std::nullopt;
  }
  return FileKey{st.st_dev, st.st_ino, entry};
}

// Whether `name` is a symbolic link that leads nowhere yet: what it reaches
// once the walk has created files, only the open can tell.
bool IsDanglingLink(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

WalkStop NotingFiles::ConvertFile(const char* name, bool to_standard_output) {
  struct stat st;
  if (stat(name, &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(name, R_OK) != 0) return kLookEnds;
    return AddInput(files, KeyOf(st), name, to_standard_output);
  }
  // Only a file that the walk has created by now can be opened.
  std::optional<FileKey> key = NewFileKey(name);
  if (!key || !created.contains(*key) || IsDanglingLink(name)) return kLookEnds;
  return AddInput(files, key, name, to_standard_output);
}

// The key of the file that opening `name` for writing reaches, created if
// need be; false where the open would fail or cannot be judged ahead.
static bool WrittenKey(const char* name, std::set<FileKey>& created, std::optional<FileKey>& key) {
  struct stat st;
  if (stat(name, &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(name, W_OK) != 0) return false;
    key = KeyOf(st);
    return true;
  }
  key = NewFileKey(name);
  if (!key || IsDanglingLink(name)) return false;
  created.insert(*key);
  return true;
}

WalkStop NotingFiles::OpenOutput(const char* name) {
  std::optional<FileKey> key;
  if (!WrittenKey(name, created, key)) return kLookEnds;
  return AddOutput(files, key, name, kAtRun);
}

WalkStop NotingFiles::OpenErrorFile(const char* name) {
  std::optional<FileKey> key;
  if (!WrittenKey(name, created, key)) return kLookEnds;
  return AddErrorFile(files, key, name);
}
