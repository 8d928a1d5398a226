// The files a run writes and reads, and the one rule that keeps them apart:
// no file the run reads is ever written by it, and its document and its
// diagnostics never share a file.
#ifndef TARVEX_DRIVER_FILES_H
#define TARVEX_DRIVER_FILES_H

#include <sys/types.h>

#include <compare>
#include <map>
#include <optional>
#include <string>

#include "driver/flags.h"

// A regular file, the only kind that can lose its text: by device and inode,
// or, for a file that the look at the names knows only as one the run will
// create, by its directory's device and inode and its name there.
struct FileKey {
  dev_t dev;
  ino_t ino;
  std::string entry;  // empty for a file that exists
  auto operator<=>(const FileKey&) const = default;
};

struct stat;

// A file of any kind by device and inode: a socket or a pipe too, which a
// name reaches as it reaches a regular file.
struct StreamId {
  dev_t dev;
  ino_t ino;
};

// The key of the file `st` describes, if it is a regular file that is not
// sealed.
std::optional<FileKey> KeyOf(const struct stat& st);
// The key of the open descriptor `fd`, as KeyOf gives it.
std::optional<FileKey> KeyOfDescriptor(int fd);

// Marks the file open as `fd`, which refuses every write (it holds a closed
// standard stream), as no file of the run: it loses no text, by any name.
void AddSealedFile(int fd);

// Every stream that counts, at one moment of the walk: the regular files
// the run reads and those it writes.
struct RunFiles {
  std::map<FileKey, const char*> inputs;       // every input opened, by its first name
  std::map<FileKey, const char*> error_files;  // every -e file opened, by its first name
  std::optional<FileKey> output;               // the -o file
  std::optional<FileKey> standard_output;
  bool document_on_standard_output = false;  // the document has gone there
  std::optional<FileKey> standard_error;
  // What standard output and standard error write, whatever its kind, as the
  // shell opened them.
  std::optional<StreamId> standard_output_stream;
  std::optional<StreamId> standard_error_stream;
  bool reports_on_standard_error = true;      // until the first -e
  const char* standard_error_name = nullptr;  // the first -e that named it
  // A report has gone there, or may have: it stays a written file for the
  // rest of the run, whatever -e follows.
  bool standard_error_written = false;
};

// Starts `files` with the standard streams and nothing opened.
void StartRunFiles(RunFiles& files);

// A file is converted now: while reports go to standard error, one of its
// warnings may go there, so standard error counts from now on.
void NoteConversion(RunFiles& files);

// The standard descriptor that already writes the file `st` describes:
// `first` (STDOUT_FILENO or STDERR_FILENO) where both do, else the one that
// does; -1 where neither does. A name for -o or -e that reaches such a file
// continues that stream.
int StandardDescriptorOf(const RunFiles& files, const struct stat& st, int first);

// A file opened for writing by -o or -e, not yet emptied.
struct WrittenFile {
  int fd = -1;             // -1: it cannot be opened
  bool inherited = false;  // fd is standard output or standard error, not opened again
  std::optional<FileKey> key;
};

// Opens `name` for writing without emptying it, unless it reaches a file a
// standard descriptor already writes (`first` preferred): then that
// descriptor, with nothing opened. A socket cannot be opened again by name,
// and a file opened again would be written from a second offset.
WrittenFile OpenWritten(const RunFiles& files, const char* name, int first);

// Whether `key` is a file the run reads, or the -o file.
bool IsReadOrOutput(const RunFiles& files, const FileKey& key);

// Standard error takes a report unless it is a file the run reads (or was
// to read, though refused) or the -o file, as far as the names (`named`) and
// the opens (`opened`) show; it may share standard output's file: the shell
// chose that. From then on it is a file the run writes.
bool StandardErrorTakesReport(const RunFiles& named, RunFiles& opened);

// Each notes a file about to be read or emptied, given the key of what its
// name opens (none if it is no regular file), and returns the walk's stop
// when it collides with a stream that counts. `at_run` is set when the open
// itself found the collision, rather than the look at the names before it.

// An input. `to_standard_output`: the document goes to standard output while
// it is converted. It counts as read even where it is refused: no report
// goes into it.
WalkStop AddInput(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                  bool to_standard_output);
// -o and -e. `continues`: the standard descriptor the name reaches, which
// then takes the stream over (see StandardDescriptorOf), or -1.
WalkStop AddOutput(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                   bool at_run, int continues);
WalkStop AddErrorFile(RunFiles& files, const std::optional<FileKey>& key, const char* name,
                      int continues);

#endif  // TARVEX_DRIVER_FILES_H
