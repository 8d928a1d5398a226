// The guard: every decision that keeps the user's files whole is made here,
// and nowhere else. The run never writes a file it reads or that the line
// names as an input, and its document and its reports never share a file
// unless the shell joined them.
//
// A file is its device and inode; only a regular file can lose text, so a
// pipe, terminal, socket or device is never refused. The inputs named are
// every file parameter and every -i value on the line, wherever they stand,
// as they were at the start, and as they are at each open for writing, when
// the document first goes to standard output and for the report that ends
// the run. What each act does with each file it may meet:
//
//                  read an input      -o                 -e                 report through
//                  (ReadInput)        (MakeOutput)       (MakeErrorFile)    standard error
//                                                                           (LetReportThrough)
// an input named   read it            refuse [1]         refuse [2]         exit 1, silent
// an input read    read it again      refuse [3]         refuse [2]         exit 1, silent
// an earlier -e    refuse [2]         refuse [4]         go on where it     -
// file                                                   ended
// the -o file      refuse [1]         -                  refuse [5]         exit 1, silent
// standard         refuse [1] once    go on in it        refuse [5] once    write it: the
// output's file    the document                          the document       shell joined
//                  went there [*]                        went there, else   the two
//                                                        go on in it as
//                                                        an -e file
// standard         refuse [2] once    refuse [6] once    go on in it        write it
// error's file     reports go or      reports go or
//                  went there         went there, else
//                                     go on in it
//
// [*] The document going to standard output is refused [4] where its file
// is an -e file, and, the first time, [1] where it is an input named.
// "Go on in it": no open and no emptying; the stream writes on where it
// was. Where the shell joined the two streams, as with "> log 2>&1", -o goes
// on in standard output and -e in standard error. Where one file is of
// several kinds, each act refuses in the order its function's comment gives.
//
//   [1] "input file INPUT is the output file"
//   [2] "input file INPUT is the error file"
//   [3] "output file OUTPUT is the input file": met only by the run's open,
//       so through a link made after the look at the names
//   [4] "error file ERROR is the output file", ERROR the earlier -e
//   [5] "error file ERROR is the output file", ERROR this -e
//   [6] "error file ERROR is the output file", ERROR the first -e that went
//       on in standard error, else this -o
//
// The look at the names (names.cpp) walks the line through a guard of its
// own before anything is opened, with the inputs it has met, and refuses
// what the names already show; the run (opening_files.cpp) asks its guard
// again at each open, with the file the open reached.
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
// `last`: the report ends the run.
bool LetReportThrough(Guard& guard, bool last);

#endif  // TARVEX_DRIVER_GUARD_H
