// The look at the names on the command line before the walk.
#include "driver/names.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The look ends here; the walk itself will say why.
const WalkStop kLookEnds{.stops = true, .message = {}};

// The key of the file that creating `name` would make: its directory and its
// name there. None where the directory does not let it be created.
std::optional<FileKey> NewFileKey(const std::string& path) {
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

// The name of the file that opening `name` reaches or creates: the name
// itself, or where its symbolic links lead, each relative to the folder of
// its link. Empty where the links loop or are too long to follow.
std::string CreatedName(const char* name) {
  constexpr int kMaxLinks = 40;  // as the system follows them
  std::string path = name;
  for (int links = 0;; ++links) {
    char target[PATH_MAX];
    ssize_t size = readlink(path.c_str(), target, sizeof target);
    if (size < 0) return path;  // no link: the open reaches this name
    if (links == kMaxLinks || static_cast<std::size_t>(size) == sizeof target) return {};
    std::string to(target, static_cast<std::size_t>(size));
    std::string::size_type slash = path.rfind('/');
    path = to.starts_with('/') || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
}

}  // namespace

WalkStop NotingFiles::ConvertFile(const char* name, bool to_standard_output) {
  WalkStop stop = LookAtInput(name, to_standard_output);
  if (!stop) NoteConversion(files);
  return stop;
}

WalkStop NotingFiles::LookAtInput(const char* name, bool to_standard_output) {
  struct stat st;
  if (stat(name, &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(name, R_OK) != 0) return kLookEnds;
    return AddInput(files, KeyOf(st), name, to_standard_output);
  }
  // Only a file that the walk has created by now can be opened.
  std::optional<FileKey> key = NewFileKey(CreatedName(name));
  if (!key || !created.contains(*key)) return kLookEnds;
  return AddInput(files, key, name, to_standard_output);
}

// The key of the file that opening `name` for writing reaches, created if
// need be, and the standard descriptor that already writes it (`first`
// preferred) or -1; false where the open would fail or cannot be judged ahead.
static bool WrittenKey(const RunFiles& files, const char* name, int first,
                       std::set<FileKey>& created, std::optional<FileKey>& key, int& continues) {
  struct stat st;
  continues = -1;
  if (stat(name, &st) == 0) {
    key = KeyOf(st);
    continues = StandardDescriptorOf(files, st, first);
    if (continues >= 0) return true;  // no open: the stream goes on
    return !S_ISDIR(st.st_mode) && access(name, W_OK) == 0;
  }
  key = NewFileKey(CreatedName(name));
  if (!key) return false;
  created.insert(*key);
  return true;
}

WalkStop NotingFiles::OpenOutput(const char* name) {
  std::optional<FileKey> key;
  int continues;
  if (!WrittenKey(files, name, STDOUT_FILENO, created, key, continues)) return kLookEnds;
  return AddOutput(files, key, name, kAtRun, continues);
}

WalkStop NotingFiles::OpenErrorFile(const char* name) {
  std::optional<FileKey> key;
  int continues;
  if (!WrittenKey(files, name, STDERR_FILENO, created, key, continues)) return kLookEnds;
  return AddErrorFile(files, key, name, continues);
}
