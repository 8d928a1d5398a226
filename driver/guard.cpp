// The guard: every decision that keeps the user's files whole (see guard.h).
#include "driver/guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

namespace {

// The files that hold closed standard descriptors.
std::set<FileKey> sealed_files;

std::optional<StreamId> StreamOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return StreamId{st.st_dev, st.st_ino};
}

// Whether `stream` is the file `st` describes: the same device and inode.
bool Reaches(const std::optional<StreamId>& stream, const struct stat& st) {
  return stream && stream->dev == st.st_dev && stream->ino == st.st_ino;
}

bool Is(const std::optional<FileKey>& one, const FileKey& other) { return one && *one == other; }

// The name a file goes by in `met`, or nullptr if it is not there.
const char* NameIn(const std::map<FileKey, const char*>& met, const FileKey& key) {
  auto file = met.find(key);
  return file != met.end() ? file->second : nullptr;
}

// The first input name that reaches the file `key` now, or nullptr. Each
// name is resolved again, so a link made since counts.
const char* NameReaching(const Guard& guard, const FileKey& key) {
  for (const char* name : guard.input_names) {
    struct stat st;
    if (stat(name, &st) == 0 && Is(KeyOf(st), key)) return name;
  }
  return nullptr;
}

// The input the file `key` is, read or named, by its name; nullptr if none.
const char* InputAt(const Guard& guard, const FileKey& key) {
  for (const auto* inputs : {&guard.inputs_read, &guard.inputs_named}) {
    if (const char* name = NameIn(*inputs, key)) return name;
  }
  return NameReaching(guard, key);
}

// Whether `key` is a file the document is written to, or was.
bool IsDocument(const Guard& guard, const FileKey& key) {
  return Is(guard.output, key) ||
         (guard.document_on_standard_output && Is(guard.standard_output, key));
}

// Whether `key` is standard error's file, and reports go there or went.
bool IsStandardErrorFile(const Guard& guard, const FileKey& key) {
  return (guard.reports_on_standard_error || guard.standard_error_written) &&
         Is(guard.standard_error, key);
}

// A stop for two streams on one file.
WalkStop Collision(WalkStop stop) {
  stop.collision = true;
  return stop;
}

}  // namespace

std::optional<FileKey> KeyOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  FileKey key{st.st_dev, st.st_ino};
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

void StartGuard(Guard& guard, std::vector<const char*> input_names, bool reads) {
  guard = Guard{};
  guard.reads = reads;
  for (const char* name : input_names) {
    struct stat st;
    std::optional<FileKey> key;
    if (stat(name, &st) == 0 && (key = KeyOf(st))) guard.inputs_named.emplace(*key, name);
  }
  guard.input_names = std::move(input_names);
  guard.standard_output_stream = StreamOfDescriptor(STDOUT_FILENO);
  guard.standard_error_stream = StreamOfDescriptor(STDERR_FILENO);
  guard.standard_output = KeyOfDescriptor(STDOUT_FILENO);
  guard.standard_error = KeyOfDescriptor(STDERR_FILENO);
}

int StandardDescriptorOf(const Guard& guard, const struct stat& st, int first) {
  int second = first == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  for (int fd : {first, second}) {
    if (Reaches(fd == STDOUT_FILENO ? guard.standard_output_stream : guard.standard_error_stream,
                st)) {
      return fd;
    }
  }
  return -1;
}

// In this order: the document's file [1], the reports' file [2], then, for
// a document that goes to standard output, that file: an -e file [4], or,
// the first time, an input named [1]. Standard output may share its file
// with standard error: the shell chose that.
WalkStop ReadInput(Guard& guard, const std::optional<FileKey>& key, const char* name,
                   bool to_standard_output) {
  bool first_document = to_standard_output && !guard.document_on_standard_output;
  if (to_standard_output) guard.document_on_standard_output = true;
  if (key) {
    (guard.reads ? guard.inputs_read : guard.inputs_named).emplace(*key, name);
    if (IsDocument(guard, *key)) return Collision(Stop("input file %s is the output file", name));
    if (NameIn(guard.error_files, *key) != nullptr || IsStandardErrorFile(guard, *key)) {
      return Collision(Stop("input file %s is the error file", name));
    }
  }
  if (!to_standard_output || !guard.standard_output) return {};
  if (const char* error_file = NameIn(guard.error_files, *guard.standard_output)) {
    return Collision(Stop("error file %s is the output file", error_file));
  }
  if (first_document) {
    if (const char* input = InputAt(guard, *guard.standard_output)) {
      return Collision(Stop("input file %s is the output file", input));
    }
  }
  return {};
}

// In this order: an input read [3] or named [1], an -e file [4], then, unless
// the name goes on in standard output, standard error's file [6].
WalkStop MakeOutput(Guard& guard, const std::optional<FileKey>& key, const char* name,
                    int continues) {
  if (continues == STDOUT_FILENO) guard.document_on_standard_output = true;
  if (!key) return {};
  if (NameIn(guard.inputs_read, *key) != nullptr) {
    return Collision(Stop("output file %s is the input file", name));
  }
  if (const char* input = InputAt(guard, *key)) {
    return Collision(Stop("input file %s is the output file", input));
  }
  if (const char* error_file = NameIn(guard.error_files, *key)) {
    return Collision(Stop("error file %s is the output file", error_file));
  }
  if (continues == STDOUT_FILENO) return {};
  if (IsStandardErrorFile(guard, *key)) {
    const char* error_file = guard.standard_error_name ? guard.standard_error_name : name;
    return Collision(Stop("error file %s is the output file", error_file));
  }
  guard.output = key;
  return {};
}

// In this order: an input read or named [2], then the document's file [5]:
// the -o file, or standard output's file once the document went there,
// unless the name goes on in standard error, which may share its file with
// standard output as the shell chose.
WalkStop MakeErrorFile(Guard& guard, const std::optional<FileKey>& key, const char* name,
                       int continues) {
  bool continues_standard_error = continues == STDERR_FILENO;
  if (key) {
    if (const char* input = InputAt(guard, *key)) {
      return Collision(Stop("input file %s is the error file", input));
    }
    bool document = continues_standard_error ? Is(guard.output, *key) : IsDocument(guard, *key);
    if (document) return Collision(Stop("error file %s is the output file", name));
    if (!continues_standard_error) guard.error_files.emplace(*key, name);
  }
  if (continues_standard_error && !guard.standard_error_name) guard.standard_error_name = name;
  guard.reports_on_standard_error = continues_standard_error;
  return {};
}

void MarkConversion(Guard& guard) {
  if (guard.reports_on_standard_error) guard.standard_error_written = true;
}

// Refused where standard error's file is an input read or named, or the -o
// file. For the report that ends the run the names are resolved again; a
// warning, of which there may be many, meets them as they were at the start,
// which tell whether the file the shell opened held an input's text, and an
// input linked to it since is refused when it is read.
bool LetReportThrough(Guard& guard, bool last) {
  if (const std::optional<FileKey>& key = guard.standard_error) {
    if (NameIn(guard.inputs_read, *key) != nullptr || NameIn(guard.inputs_named, *key) != nullptr ||
        Is(guard.output, *key) || (last && NameReaching(guard, *key) != nullptr)) {
      return false;
    }
  }
  guard.standard_error_written = true;
  return true;
}
