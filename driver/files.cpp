// The files a run writes and reads, and the one rule that keeps them apart.
#include "driver/files.h"

#include <sys/stat.h>
#include <unistd.h>

std::optional<FileKey> KeyOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileKey{st.st_dev, st.st_ino, {}};
}

std::optional<FileKey> KeyOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return KeyOf(st);
}

void StartRunFiles(RunFiles& files) {
  files = RunFiles{};
  files.standard_output = KeyOfDescriptor(STDOUT_FILENO);
  files.diagnostics = KeyOfDescriptor(STDERR_FILENO);
}

namespace {

// A stop for two streams on one file. Its report names the file in the
// first role, or the other where that one is a standard stream.
WalkStop Collision(WalkStop stop) {
  stop.collision = true;
  return stop;
}

bool Is(const std::optional<FileKey>& one, const FileKey& other) { return one && *one == other; }

// Whether `key` is the file the document is written to, or was.
bool IsDocument(const RunFiles& files, const FileKey& key) {
  return Is(files.output, key) ||
         (files.document_on_standard_output && Is(files.standard_output, key));
}

}  // namespace

WalkStop AddInput(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                  bool to_standard_output) {
  if (to_standard_output) files.document_on_standard_output = true;
  if (key) {
    if (IsDocument(files, *key)) return Collision(Stop("input file %s is the output file", name));
    if (Is(files.diagnostics, *key))
      return Collision(Stop("input file %s is the error file", name));
    files.inputs.emplace(*key, name);
  }
  // Standard output may share a file with standard error: the shell chose it.
  if (to_standard_output && files.diagnostics_name != nullptr && files.standard_output &&
      Is(files.diagnostics, *files.standard_output)) {
    return Collision(Stop("error file %s is the output file", files.diagnostics_name));
  }
  return {};
}

WalkStop AddOutput(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                   bool at_run) {
  if (!key) return {};
  auto input = files.inputs.find(*key);
  if (input != files.inputs.end()) {
    if (at_run) return Collision(Stop("output file %s is the input file", name));
    return Collision(Stop("input file %s is the output file", input->second));
  }
  if (Is(files.diagnostics, *key)) {
    const char* error_file = files.diagnostics_name != nullptr ? files.diagnostics_name : name;
    return Collision(Stop("error file %s is the output file", error_file));
  }
  files.output = key;
  return {};
}

WalkStop AddErrorFile(RunFiles& files, const std::optional<FileKey>& key, const char* name) {
  if (key) {
    auto input = files.inputs.find(*key);
    if (input != files.inputs.end()) {
      return Collision(Stop("input file %s is the error file", input->second));
    }
    if (IsDocument(files, *key)) return Collision(Stop("error file %s is the output file", name));
  }
  files.diagnostics = key;
  files.diagnostics_name = name;
  return {};
}
