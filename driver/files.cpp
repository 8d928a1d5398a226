// The files a run writes and reads, and the one rule that keeps them apart.
#include "driver/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace {

// The files that hold closed standard descriptors.
std::set<FileKey> sealed_files;

}  // namespace

std::optional<FileKey> KeyOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  FileKey key{st.st_dev, st.st_ino, {}};
  if (sealed_files.contains(key)) return std::nullopt;
  return key;
}

std::optional<FileKey> KeyOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return KeyOf(st);
}

void AddSealedFile(int fd) {
  std::optional<FileKey> key = KeyOfDescriptor(fd);
  if (key) sealed_files.insert(*key);
}

namespace {

std::optional<StreamId> StreamOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return StreamId{st.st_dev, st.st_ino};
}

// Whether `stream` is the file `st` describes: the same device and inode.
bool Reaches(const std::optional<StreamId>& stream, const struct stat& st) {
  return stream && stream->dev == st.st_dev && stream->ino == st.st_ino;
}

}  // namespace

void StartRunFiles(RunFiles& files) {
  files = RunFiles{};
  files.standard_output = KeyOfDescriptor(STDOUT_FILENO);
  files.standard_error = KeyOfDescriptor(STDERR_FILENO);
  files.standard_output_stream = StreamOfDescriptor(STDOUT_FILENO);
  files.standard_error_stream = StreamOfDescriptor(STDERR_FILENO);
}

int StandardDescriptorOf(const RunFiles& files, const struct stat& st, int first) {
  int second = first == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  for (int fd : {first, second}) {
    if (Reaches(fd == STDOUT_FILENO ? files.standard_output_stream : files.standard_error_stream,
                st)) {
      return fd;
    }
  }
  return -1;
}

WrittenFile OpenWritten(const RunFiles& files, const char* name, int first) {
  struct stat st;
  if (stat(name, &st) == 0) {
    int standard = StandardDescriptorOf(files, st, first);
    if (standard >= 0) return {standard, true, KeyOf(st)};
  }
  int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {};
  if (fstat(fd, &st) != 0) return {fd, false, std::nullopt};
  // A link made since the look may lead there all the same.
  int standard = StandardDescriptorOf(files, st, first);
  if (standard >= 0) {
    close(fd);
    return {standard, true, KeyOf(st)};
  }
  return {fd, false, KeyOf(st)};
}

void NoteConversion(RunFiles& files) {
  if (files.reports_on_standard_error) files.standard_error_written = true;
}

namespace {

// A stop for two streams on one file. Its report names the file in the
// first role, or the other where that one is a standard stream.
WalkStop Collision(WalkStop stop) {
  stop.collision = true;
  return stop;
}

bool Is(const std::optional<FileKey>& one, const FileKey& other) { return one && *one == other; }

// The name a file met before goes by in `met`, or nullptr if it was not met.
const char* NameIn(const std::map<FileKey, const char*>& met, const FileKey& key) {
  auto file = met.find(key);
  return file != met.end() ? file->second : nullptr;
}

// Whether `key` is a file the document is written to, or was.
bool IsDocument(const RunFiles& files, const FileKey& key) {
  return Is(files.output, key) ||
         (files.document_on_standard_output && Is(files.standard_output, key));
}

// Whether standard error is the file `key`, and reports go there or went.
bool IsStandardErrorFile(const RunFiles& files, const FileKey& key) {
  return (files.reports_on_standard_error || files.standard_error_written) &&
         Is(files.standard_error, key);
}

}  // namespace

bool IsReadOrOutput(const RunFiles& files, const FileKey& key) {
  return NameIn(files.inputs, key) != nullptr || Is(files.output, key);
}

bool StandardErrorTakesReport(const RunFiles& named, RunFiles& opened) {
  const std::optional<FileKey>& key = opened.standard_error;
  if (key && (IsReadOrOutput(named, *key) || IsReadOrOutput(opened, *key))) return false;
  opened.standard_error_written = true;
  return true;
}

WalkStop AddInput(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                  bool to_standard_output) {
  if (to_standard_output) files.document_on_standard_output = true;
  if (key) {
    files.inputs.emplace(*key, name);
    if (IsDocument(files, *key)) return Collision(Stop("input file %s is the output file", name));
    if (NameIn(files.error_files, *key) != nullptr || IsStandardErrorFile(files, *key)) {
      return Collision(Stop("input file %s is the error file", name));
    }
  }
  // Standard output may share a file with standard error: the shell chose it.
  if (to_standard_output && files.standard_output) {
    const char* error_file = NameIn(files.error_files, *files.standard_output);
    if (error_file != nullptr)
      return Collision(Stop("error file %s is the output file", error_file));
  }
  return {};
}

WalkStop AddOutput(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                   bool at_run, int continues) {
  // The document goes on in standard output, which may share its file with
  // standard error: the shell chose that.
  if (continues == STDOUT_FILENO) files.document_on_standard_output = true;
  if (!key) return {};
  if (const char* input = NameIn(files.inputs, *key)) {
    if (at_run) return Collision(Stop("output file %s is the input file", name));
    return Collision(Stop("input file %s is the output file", input));
  }
  if (const char* error_file = NameIn(files.error_files, *key)) {
    return Collision(Stop("error file %s is the output file", error_file));
  }
  if (continues == STDOUT_FILENO) return {};
  if (IsStandardErrorFile(files, *key)) {
    const char* error_file = files.standard_error_name ? files.standard_error_name : name;
    return Collision(Stop("error file %s is the output file", error_file));
  }
  files.output = key;
  return {};
}

WalkStop AddErrorFile(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                      int continues) {
  if (key) {
    if (const char* input = NameIn(files.inputs, *key)) {
      return Collision(Stop("input file %s is the error file", input));
    }
    // Reports go on in standard error, which may share its file with
    // standard output, as the shell chose; but not with the -o file.
    bool document = continues == STDERR_FILENO ? Is(files.output, *key) : IsDocument(files, *key);
    if (document) return Collision(Stop("error file %s is the output file", name));
    if (continues != STDERR_FILENO) files.error_files.emplace(*key, name);
  }
  if (continues == STDERR_FILENO && !files.standard_error_name) files.standard_error_name = name;
  files.reports_on_standard_error = continues == STDERR_FILENO;
  return {};
}
