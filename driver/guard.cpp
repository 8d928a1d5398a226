// The guard: the roles of the run's files and the one rule (see guard.h).
#include "driver/guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>

namespace {

// Beside the roles: a file that takes no writes, and one a report went into.
constexpr unsigned SEALED = 8;
constexpr unsigned REPORTED = 16;

struct FileRoles {
  unsigned roles = 0;
  const char* name = nullptr;  // the first name the run met it by
  int fd = -1;                 // an -e file: the descriptor that writes it
};

std::map<FileKey, FileRoles> files;
std::vector<const char*> input_names;
std::optional<FileKey> standard[3];  // the standard streams' files, of any kind
bool joined = false;                 // standard output and error: one open file

// Whether descriptors 1 and 2 share one open file: a status flag set on the
// one shows on the other. O_NONBLOCK changes nothing for a regular file.
bool SharesOpenFile() {
  int out = fcntl(STDOUT_FILENO, F_GETFL);
  int err = fcntl(STDERR_FILENO, F_GETFL);
  if (out < 0 || err < 0 || fcntl(STDOUT_FILENO, F_SETFL, out ^ O_NONBLOCK) != 0) return false;
  bool shared = ((fcntl(STDERR_FILENO, F_GETFL) ^ err) & O_NONBLOCK) != 0;
  fcntl(STDOUT_FILENO, F_SETFL, out);
  return shared;
}

// Each input name's regular file as the names resolved at the last act
// that resolved them, and the first name that could not be looked up. A
// read makes them stale: the warnings of one conversion, which may be
// thousands, meet the names as its first warning resolved them.
std::vector<std::optional<FileKey>> resolved;
const char* unknown_name = nullptr;
bool resolved_since_read = false;

void ResolveNames() {
  resolved.clear();
  unknown_name = nullptr;
  for (const char* name : input_names) {
    struct stat st;
    if (stat(name, &st) == 0) {
      resolved.push_back(RegularKeyOf(st));
    } else {
      resolved.push_back(std::nullopt);
      if (!unknown_name && errno != ENOENT && errno != ENOTDIR) unknown_name = name;
    }
  }
  resolved_since_read = true;
}

// The first input name that reaches the file `key` as resolved, or nullptr.
const char* InputNameReaching(const FileKey& key) {
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    if (resolved[i] == key) return input_names[i];
  }
  return nullptr;
}

std::optional<FileKey> RegularKeyOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return RegularKeyOf(st);
}

bool IsJoinedFile(const FileKey& key) {
  return joined && standard[STDOUT_FILENO] == key && standard[STDERR_FILENO] == key;
}

}  // namespace

std::optional<FileKey> RegularKeyOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileKey{st.st_dev, st.st_ino};
}

void StartGuard(std::vector<const char*> names) {
  input_names = std::move(names);
  // A file an input names at the start keeps INPUT, whatever links or
  // renames change later.
  for (const char* name : input_names) {
    struct stat st;
    if (stat(name, &st) == 0) Act(RegularKeyOf(st), INPUT, name, false);
  }
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat st;
    standard[fd] =
        fstat(fd, &st) == 0 ? std::optional<FileKey>({st.st_dev, st.st_ino}) : std::nullopt;
  }
  joined = SharesOpenFile();
  if (std::optional<FileKey> key = RegularKeyOfDescriptor(STDERR_FILENO))
    files[*key].roles |= REPORTS;
}

void SealFile(int fd) {
  if (std::optional<FileKey> key = RegularKeyOfDescriptor(fd)) files[*key].roles |= SEALED;
}

// INPUT meets DOCUMENT or REPORTS: the input's name. DOCUMENT meets
// REPORTS: the error file's name, that of the -e that gave it or this one;
// a standard stream has none. `resolve`: the names are resolved now.
static WalkStop Check(const std::optional<FileKey>& key, Role role, const char* name,
                      bool unknown_names, bool resolve) {
  if (!key) return {};
  FileRoles held;
  if (auto file = files.find(*key); file != files.end()) held = file->second;
  if (held.roles & SEALED) return {};
  if (role == INPUT) {
    if (held.roles & DOCUMENT) return Stop("input file %s is the output file", name);
    if (held.roles & REPORTS) return Stop("input file %s is the error file", name);
    return {};
  }
  if (resolve) ResolveNames();
  const char* input = InputNameReaching(*key);
  if (!input && (held.roles & INPUT)) input = held.name;  // read, by a name that has moved
  if (!input && unknown_names) input = unknown_name;
  if (input && role == DOCUMENT) return Stop("input file %s is the output file", input);
  if (input) return Stop("input file %s is the error file", input);
  const unsigned other = role == DOCUMENT ? REPORTS : DOCUMENT;
  if (!(held.roles & other) || IsJoinedFile(*key)) return {};
  const char* error_file = role == REPORTS ? name : held.name ? held.name : name;
  if (!error_file) return Stop("standard output is the error file");
  return Stop("error file %s is the output file", error_file);
}

WalkStop Conflict(const std::optional<FileKey>& key, Role role, const char* name,
                  bool unknown_names) {
  return Check(key, role, name, unknown_names, true);
}

// Gives `role` to the file `key` unless `stop` refuses it.
static void Give(const std::optional<FileKey>& key, Role role, const char* name,
                 const WalkStop& stop) {
  if (key && !stop) {
    FileRoles& file = files[*key];
    file.roles |= role;
    if (!file.name) file.name = name;
  }
}

WalkStop Act(const std::optional<FileKey>& key, Role role, const char* name, bool unknown_names) {
  WalkStop stop = Conflict(key, role, name, unknown_names);
  Give(key, role, name, stop);
  if (role == INPUT) resolved_since_read = false;
  return stop;
}

WalkStop ReportAct(int fd, bool warning) {
  std::optional<FileKey> key = RegularKeyOfDescriptor(fd);
  WalkStop stop = Check(key, REPORTS, nullptr, false, !warning || !resolved_since_read);
  Give(key, REPORTS, nullptr, stop);
  if (key && !stop) files[*key].roles |= REPORTED;
  return stop;
}

WalkStop DocumentAct(int fd, bool first) {
  std::optional<FileKey> key = RegularKeyOfDescriptor(fd);
  if (first) return Act(key, DOCUMENT, nullptr, true);
  auto file = key ? files.find(*key) : files.end();
  if (file == files.end() || !(file->second.roles & DOCUMENT)) return {};
  return Conflict(key, DOCUMENT, nullptr, false);
}

int HeldDescriptor(const FileKey& key, Role role, int first) {
  const int second = first == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  for (int fd : {first, second}) {
    if (standard[fd] == key) return fd;
  }
  auto file = files.find(key);
  if (role == REPORTS && file != files.end() && (file->second.roles & REPORTS)) {
    return file->second.fd;
  }
  return -1;
}

void HoldErrorFile(const FileKey& key, int fd) { files[key].fd = fd; }

void ReportsLeaveStandardError() {
  auto file = standard[STDERR_FILENO] ? files.find(*standard[STDERR_FILENO]) : files.end();
  if (file != files.end() && !(file->second.roles & REPORTED)) file->second.roles &= ~REPORTS;
}
