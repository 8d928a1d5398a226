// The guard: every decision that keeps the user's files whole is made here,
// and nowhere else. The run never writes a file it reads or that the line
// names as an input, and its document and its reports never share a file
// unless the shell joined them.
//
// A file is its device and inode; only regular files can lose text, so
// pipes, terminals, sockets and devices are never refused. "Named inputs"
// are every file parameter and every -i value on the line, wherever they
// stand, resolved again at each act. What each act meets, and what follows:
//
//   act:             read an input   -o (empty it)     -e (empty it)    a report via
//   file it meets:   (ReadInput)     (MakeOutput)      (MakeErrorFile)  standard error
//                                                                       (LetReportThrough)
//   an input named   read it         refused [1]       refused [2]      none: exit 1
//   an input read    read it again   refused [3]       refused [2]      none: exit 1
//   standard         refused [1]     continues it:     refused [4]      goes (the shell
//   output's file    once the        no open, no       once the         joined them)
//                    document went   emptying          document went
//                    there                             there
//   standard         refused [5]     refused [6]       continues it     goes
//   error's file     once reports    once reports
//                    go or went      go or went
//                    there           there
//   the -o file      refused [1]     -               refused [4]      none: exit 1
//   an earlier -e    refused [5]     refused [7]       continues it     -
//   file                                               where it ended
//   (-e reaching standard output's file continues it while the document
//   has not gone there, and counts as an -e file; -o reaching standard
//   error's file continues it while no report goes or went there. Where the
//   shell joined the two, as with "> log 2>&1", -o continues standard output
//   and -e standard error.) Where one file is of several kinds, each act
//   refuses in the order its function below lists.
//
// The document going to standard output for the first time is an act of its
// own (SendDocumentToStandardOutput): refused [1] where standard output's
// file is an input named, [7] where it is an -e file.
//
//   [1] "input file INPUT is the output file"
//   [2] "input file INPUT is the error file"
//   [3] "output file OUTPUT is the input file": found at the open, after
//       the look at the names, so by a link made while the run went on
//   [4] "error file ERROR is the output file", the -e being refused
//   [5] "input file INPUT is the error file"
//   [6] "error file ERROR is the output file", ERROR the first -e that
//       continued standard error, else the -o name
//   [7] "error file ERROR is the output file", ERROR the earlier -e
//
// The look at the names (names.cpp) runs the walk through this guard before
// anything is opened, with the names it met so far, and refuses what the
// names already show; the run (opening_files.cpp) asks it again at each open,
// with the file the open reached and every input the line names.
#ifndef TARVEX_DRIVER_GUARD_H
#define TARVEX_DRIVER_GUARD_H

#include <sys/types.h>

#include <compare>
#include <map>
#include <optional>
#include <vector>

#include "driver/flags.h"

struct stat;

// A regular file, the only kind that can lose its text.
struct FileKey {
  dev_t dev;
  ino_t ino;
  auto operator<=>(const FileKey&) const = default;
};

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

// What the guard knows of the run's files at one moment.
struct Guard {
  // The run reads its inputs; the look at the names only meets them.
  bool reads = false;
  // The inputs the line names, as they were resolved: the run resolves every
  // one at its start, the look each as it meets it, by the first name.
  std::map<FileKey, const char*> inputs_named;
  // The run: every input's name, resolved again at each open for writing
  // and when the document first goes to standard output.
  std::vector<const char*> input_names;
  std::map<FileKey, const char*> inputs_read;  // by the first name read
  std::optional<FileKey> output;               // the -o file
  std::map<FileKey, const char*> error_files;  // every -e file opened by name
  // The standard streams as the shell opened them, whatever their kind, and
  // their files where they are regular files.
  std::optional<StreamId> standard_output_stream;
  std::optional<StreamId> standard_error_stream;
  std::optional<FileKey> standard_output;
  std::optional<FileKey> standard_error;
  bool document_on_standard_output = false;  // the document has gone there
  bool reports_on_standard_error = true;     // until an -e names another file
  // A report went through standard error, or may have (a file was converted
  // while reports went there): it is a file the run writes from then on.
  bool standard_error_written = false;
  const char* standard_error_name = nullptr;  // the first -e that continued it
};

// Starts `guard` with the standard streams and nothing opened. The run's
// guard gets every input's name (`input_names`), and reads; the look's none.
void StartGuard(Guard& guard, std::vector<const char*> input_names = {}, bool reads = false);

// The standard descriptor that already writes the file `st` describes:
// `first` (STDOUT_FILENO or STDERR_FILENO) where both do, else the one that
// does; -1 where neither does. A name for -o or -e that reaches such a file
// continues that stream.
int StandardDescriptorOf(const Guard& guard, const struct stat& st, int first);

// Each act gets the key of the file it meets (none where that is no regular
// file) and returns the walk's stop where the table refuses it.

// Reading the input `name`; `to_standard_output`: its document goes there.
// The file counts as read even where it is refused, so that no report goes
// into it.
WalkStop ReadInput(Guard& guard, const std::optional<FileKey>& key, const char* name,
                   bool to_standard_output);
// -o `name`. `continues`: the standard descriptor the name reaches, which
// then goes on taking the document, or -1.
WalkStop MakeOutput(Guard& guard, const std::optional<FileKey>& key, const char* name,
                    int continues);
// -e `name`, as MakeOutput.
WalkStop MakeErrorFile(Guard& guard, const std::optional<FileKey>& key, const char* name,
                       int continues);
// A file is converted now: while reports go to standard error, one of its
// warnings may go there, so standard error is written from now on.
void MarkConversion(Guard& guard);
// Whether a report may go through standard error; marks it written if so.
bool LetReportThrough(Guard& guard);

#endif  // TARVEX_DRIVER_GUARD_H
