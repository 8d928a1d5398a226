// The look at the names on the command line before the walk.
#include "driver/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <compare>
#include <map>
#include <string>

#include "driver/run_state.h"

namespace {

// What a file named on the command line is to the run. In this order, so
// that a pair of roles reads "the first is the second".
enum class Role { INPUT, ERROR_FILE, OUTPUT };
constexpr int kRoles = 3;

// A file the look at the names met: an existing regular file by device and
// inode (only a regular file can lose its text), or a file that -o or -e
// will create, by its directory's device and inode and its name there.
struct FileKey {
  dev_t dev;
  ino_t ino;
  std::string entry;  // empty for an existing file
  auto operator<=>(const FileKey&) const = default;
};

struct NamedFile {
  const char* name;  // as typed, the first time the file was met in its role
  Role role;
  int order;  // when it was met
};

// For each role, the files met in it. Maps keep the look at thousands of
// file parameters quick.
std::map<FileKey, NamedFile> files_named[kRoles];
int files_met;

std::map<FileKey, NamedFile>& Named(Role role) { return files_named[static_cast<int>(role)]; }

// Refuses a command line that names one existing file in two roles that
// collide. Nothing has been opened for writing yet, so the report goes to
// standard error with the plain prefix, and every file stays as it was.
[[noreturn]] void RefuseCollision(const NamedFile& one, const NamedFile& other) {
  const NamedFile& a = one.role < other.role ? one : other;
  const NamedFile& b = one.role < other.role ? other : one;
  SetDefaults();
  if (a.role == Role::ERROR_FILE) Fatal("error file %s is the output file", a.name);
  if (b.role == Role::ERROR_FILE) Fatal("input file %s is the error file", a.name);
  Fatal("input file %s is the output file", a.name);
}

// Notes an existing regular file, refusing it if it was met before, however
// named, in a role that collides with this one; the earliest such is named.
void NoteExisting(const char* name, Role role, const struct stat& st) {
  FileKey key = {st.st_dev, st.st_ino, {}};
  NamedFile file = {name, role, files_met++};
  const NamedFile* first = nullptr;
  for (int other = 0; other < kRoles; ++other) {
    if (other == static_cast<int>(role)) continue;
    auto met = files_named[other].find(key);
    if (met != files_named[other].end() && (first == nullptr || met->second.order < first->order)) {
      first = &met->second;
    }
  }
  if (first != nullptr) RefuseCollision(*first, file);
  Named(role).emplace(key, file);
}

// Where the file `name` would be created: its directory and its name there.
// The walk stops where the directory does not let it be created.
FileKey NewFile(const char* name) {
  std::string path = name;
  std::string::size_type slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  if (entry.empty() || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      access(directory.c_str(), W_OK | X_OK) != 0) {
    throw WalkEnds{};
  }
  return {st.st_dev, st.st_ino, entry};
}

// Whether standard output writes to the regular file `st`.
bool IsStandardOutput(const struct stat& st) {
  struct stat out;
  return fstat(1, &out) == 0 && S_ISREG(out.st_mode) && out.st_dev == st.st_dev &&
         out.st_ino == st.st_ino;
}

// Notes a file the walk opens for writing, existing or new.
void NoteWritten(const char* name, Role role) {
  struct stat st;
  if (stat(name, &st) != 0) {
    Named(role).emplace(NewFile(name), NamedFile{name, role, files_met++});
    return;
  }
  if (S_ISDIR(st.st_mode) || access(name, W_OK) != 0) throw WalkEnds{};
  if (S_ISREG(st.st_mode)) NoteExisting(name, role, st);
}

}  // namespace

void NoteInput(const char* name, bool to_standard_output) {
  struct stat st;
  if (stat(name, &st) != 0) {
    // Only a file an earlier -e creates can be opened; the walk refuses the
    // file an earlier -o creates when it opens it.
    FileKey key = NewFile(name);
    if (!Named(Role::ERROR_FILE).contains(key) || Named(Role::OUTPUT).contains(key)) {
      throw WalkEnds{};
    }
    return;
  }
  if (S_ISDIR(st.st_mode) || access(name, R_OK) != 0) throw WalkEnds{};
  if (!S_ISREG(st.st_mode)) return;
  // The walk refuses an input that standard output writes to.
  if (to_standard_output && IsStandardOutput(st)) throw WalkEnds{};
  NoteExisting(name, Role::INPUT, st);
}

void NoteOutput(const char* name) { NoteWritten(name, Role::OUTPUT); }

void NoteErrorFile(const char* name) { NoteWritten(name, Role::ERROR_FILE); }
