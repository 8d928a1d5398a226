// The command-line walk: the two modes, the streams and the file parameters.
#include "driver/walk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "document/document.h"
#include "driver/files.h"
#include "driver/flags.h"
#include "driver/names.h"
#include "driver/run_state.h"
#include "scan/scan.h"

// Inputs and outputs past 2 GiB need 64-bit file offsets, on 32-bit systems too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

Input input;         // the input being converted
Output file_output;  // the stream opened by -o
Output error_file;   // the stream opened by -e

// The walk's files as the run opens them: each open is checked against the
// streams of the run before a byte is read from the file or it is emptied.
struct OpeningFiles {
  static constexpr bool kAtRun = true;
  RunFiles files;

  WalkStop OpenInput(const char* name, bool to_standard_output = false);
  WalkStop ConvertFile(const char* name, bool to_standard_output);
  WalkStop OpenOutput(const char* name);
  WalkStop OpenErrorFile(const char* name);

 private:
  std::optional<FileKey> error_file_key;     // the file error_file writes
  std::map<FileKey, off_t> error_file_ends;  // where each closed -e file left off
};

// Opens `name` as the input and makes it the file of the position. Refuses
// a directory.
WalkStop OpeningFiles::OpenInput(const char* name, bool to_standard_output) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Stop("cannot open input file %s", name);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return Stop("cannot open input file %s", name);
  if (WalkStop stop = AddInput(files, KeyOf(st), name, to_standard_output)) return stop;
  AttachInput(input, fd);
  file_name = name;
  line_num = 1;
  line_pos = 0;
  return {};
}

// A file parameter of document mode: converted at once, then closed so that
// any number of files can follow.
WalkStop OpeningFiles::ConvertFile(const char* name, bool to_standard_output) {
  if (WalkStop stop = OpenInput(name, to_standard_output)) return stop;
  NoteConversion(files);
  ProcessStandAlone(name, input, to_standard_output ? std_out : *out_file);
  close(input.fd);
  return {};
}

// Empties the regular file open as `fd`; true if it is no regular file.
bool Empty(int fd, const std::optional<FileKey>& key) { return !key || ftruncate(fd, 0) == 0; }

// -o: the output, created or emptied at once; a name for standard output or
// standard error continues that stream instead.
WalkStop OpeningFiles::OpenOutput(const char* name) {
  WrittenFile file = OpenWritten(files, name, STDOUT_FILENO);
  if (file.fd < 0) return Stop("cannot open output file %s", name);
  int continues = file.inherited ? file.fd : -1;
  if (WalkStop stop = AddOutput(files, file.key, name, kAtRun, continues)) return stop;
  out_file_name = name;
  if (continues == STDOUT_FILENO) {
    out_file = &std_out;  // what the document left there stays, in order
    return {};
  }
  if (!file.inherited && !Empty(file.fd, file.key)) return Stop("cannot open output file %s", name);
  AttachOutput(file_output, file.fd);
  file_output.on_write_failure = DocumentWriteFailed;
  out_file = &file_output;
  return {};
}

// -e: later diagnostics go to the named file. A file an earlier -e wrote
// goes on where that one left off; a name for standard error or standard
// output continues that stream.
WalkStop OpeningFiles::OpenErrorFile(const char* name) {
  WrittenFile file = OpenWritten(files, name, STDERR_FILENO);
  if (file.fd < 0) return Stop("cannot open error file %s", name);
  bool written_before = !file.inherited && file.key && files.error_files.contains(*file.key);
  int continues = file.inherited ? file.fd : -1;
  if (WalkStop stop = AddErrorFile(files, file.key, name, continues)) return stop;
  if (written_before && err_fp == &error_file && file.key == error_file_key) {
    close(file.fd);  // the -e file in use goes on
    return {};
  }
  if (written_before) {
    lseek(file.fd, error_file_ends[*file.key], SEEK_SET);
  } else if (!file.inherited && !Empty(file.fd, file.key)) {
    return Stop("cannot open error file %s", name);
  }
  // Reports are flushed as they are made, so an earlier -e file holds nothing
  // back; it is closed unless a standard stream, and its end kept.
  if (err_fp == &error_file && error_file.fd > STDERR_FILENO) {
    if (error_file_key) error_file_ends[*error_file_key] = lseek(error_file.fd, 0, SEEK_CUR);
    close(error_file.fd);
  }
  error_file_key = file.key;
  if (continues == STDERR_FILENO) {
    err_fp = &std_err;
    return {};
  }
  AttachOutput(error_file, file.fd);
  err_fp = &error_file;
  return {};
}

// The files the look at the names met, and those the run has opened.
RunFiles named;
OpeningFiles opened;

// Standard error takes a report unless it is a file the run reads (or was
// to read, though refused) or the -o file, as far as the names and the opens
// show (it may share standard output's file: the shell chose that). From
// then on it is a file the run writes.
bool StandardErrorTakesReport() {
  const std::optional<FileKey>& key = opened.files.standard_error;
  if (key && (IsReadOrOutput(named, *key) || IsReadOrOutput(opened.files, *key))) return false;
  opened.files.standard_error_written = true;
  return true;
}

// What the walk has met so far.
struct WalkState {
  bool raw_mode = false;
  bool input_open = false;  // by -i
  bool output_open = false;
  bool any_file = false;  // a file parameter
};

// -i: the one input of raw mode.
template <class Files>
WalkStop InputFlag(int argc, char** argv, int& i, WalkState& walk, Files& files) {
  if (!walk.raw_mode) return Stop("-i illegal without -r option");
  if (walk.input_open) return Stop("-i seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -i<filename>");
  walk.input_open = true;
  return files.OpenInput(name);
}

template <class Files>
WalkStop OutputFlag(int argc, char** argv, int& i, WalkState& walk, Files& files) {
  if (walk.output_open) return Stop("-o seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -o<filename>");
  walk.output_open = true;
  return files.OpenOutput(name);
}

template <class Files>
WalkStop ErrorFlag(int argc, char** argv, int& i, Files& files) {
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -e<filename>");
  return files.OpenErrorFile(name);
}

// Acts on each argument in turn, opening files through `files`: the run's
// own opens, or the look at the names before it. Returns where the walk
// stops, if it stops before the end; with `go_on`, the look goes on past
// every stop, to see each name the line gives.
template <class Files>
WalkStop Walk(int argc, char** argv, WalkState& walk, Files& files, bool go_on = false) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    WalkStop stop;
    if (arg[0] != '-') {
      if (walk.raw_mode) {
        stop = Stop("file parameter illegal with -r flag!");
      } else {
        walk.any_file = true;
        stop = files.ConvertFile(arg, !walk.output_open);
      }
    } else {
      switch (arg[1]) {
      case 'r':
        if (i != 1) {
          stop = Stop("-r must be first if it occurs at all");
        } else {
          walk.raw_mode = true;
        }
        break;
      case 'i': stop = InputFlag(argc, argv, i, walk, files); break;
      case 'o': stop = OutputFlag(argc, argv, i, walk, files); break;
      case 'e': stop = ErrorFlag(argc, argv, i, files); break;
      default: stop = FormattingFlag(argc, argv, i, walk.raw_mode); break;
      }
    }
    if (stop && !go_on) return stop;
  }
  return {};
}

// Makes the report of a stop and ends the process.
[[noreturn]] void End(const WalkStop& stop) {
  if (stop.status == 0) {
    Report("%s", stop.message.c_str());
    Exit(0);
  }
  Fatal("%s", stop.message.c_str());
}

[[noreturn]] void FinishRaw(const WalkState& walk) {
  if (!walk.input_open) Fatal("-r: missing -i option");
  if (!walk.output_open) Fatal("-r: missing -o option");
  int result = Scan(input, *out_file);
  if (result == 0 && input.read_failed) Fatal("cannot read input file %s", file_name.c_str());
  close(input.fd);
  Exit(result == 0 ? 1 : 0);
}

// Every input the command line names, wherever the walk stops: a look that
// goes on past every stop.
std::map<FileKey, const char*> InputsNamed(int argc, char** argv) {
  SetDefaults();
  NotingFiles look;
  StartRunFiles(look.files);
  WalkState walk;
  Walk(argc, argv, walk, look, true);
  return look.files.inputs;
}

// Refuses, before anything is written or read, a command line on which two
// streams of the run would share a file, where the names show it. The look
// runs the walk itself, so it ends exactly where the walk would stop first.
// Every input the line names counts as read from here on, so that no report
// goes into one, the refusal included.
void RefuseCollisions(int argc, char** argv) {
  std::map<FileKey, const char*> inputs = InputsNamed(argc, argv);
  SetDefaults();
  standard_error_takes_report = StandardErrorTakesReport;
  NotingFiles look;
  StartRunFiles(look.files);
  WalkState walk;
  WalkStop stop = Walk(argc, argv, walk, look);
  named = look.files;
  named.inputs.merge(inputs);
  if (stop.collision) Fatal("%s", stop.message.c_str());
}

// An empty file of its own that refuses every write, however it is opened
// again (as /dev/stdout, say); /dev/null, read-only, where the system has none.
int OpenSealedFile() {
  int fd = memfd_create("closed", MFD_ALLOW_SEALING);
  if (fd >= 0 && fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK) == 0) {
    AddSealedFile(fd);
    return fd;
  }
  if (fd >= 0) close(fd);
  return open("/dev/null", O_RDONLY);
}

// Fills a closed standard descriptor with an empty file that takes no
// writes: otherwise the first file opened would take its place, and reports
// or the document would be written into it. A write to it then fails, by
// whatever name, and is reported as such.
void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && OpenSealedFile() != fd) return;
  }
}

}  // namespace

void Run(int argc, char** argv) {
  // A write past the file-size limit fails, and is reported, as a full disk is.
  signal(SIGXFSZ, SIG_IGN);
  GuardStandardDescriptors();
  StartRunFiles(opened.files);
  RefuseCollisions(argc, argv);
  SetDefaults();
  standard_error_takes_report = StandardErrorTakesReport;
  WalkState walk;
  if (WalkStop stop = Walk(argc, argv, walk, opened)) End(stop);
  if (walk.raw_mode) FinishRaw(walk);
  if (walk.any_file) PutString(out_file != nullptr ? *out_file : std_out, "@End @Text\n");
  Exit(0);
}
