// The command-line walk: the two modes, the streams and the file parameters.
#include "driver/walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/document.h"
#include "driver/flags.h"
#include "driver/names.h"
#include "driver/run_state.h"
#include "scan/scan.h"

// Inputs and outputs past 2 GiB need 64-bit file offsets, on 32-bit systems too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

Input input;         // the input being converted
bool input_open;     // `input` holds an open file (or, looking at names, would)
Output file_output;  // the stream opened by -o
Output error_file;   // the stream opened by -e

// Whether `written_fd` writes to the very file open as `fd`. Only a regular
// file can feed what is written back into what is read.
bool SameFile(int fd, int written_fd) {
  struct stat a, b;
  if (fstat(fd, &a) != 0 || fstat(written_fd, &b) != 0) return false;
  return S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens `name` as the input and makes it the file of the position. Refuses
// a directory, and the file that `out` writes to, before reading any of it.
void OpenInput(const char* name, const Output* out) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fatal("cannot open input file %s", name);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) Fatal("cannot open input file %s", name);
  if (out != nullptr && SameFile(fd, out->fd)) Fatal("input file %s is the output file", name);
  AttachInput(input, fd);
  input_open = true;
  file_name = name;
  line_num = 1;
  line_pos = 0;
}

void CloseInput() {
  close(input.fd);
  input_open = false;
}

// -o: the output, created or emptied at once, unless it is the input of -i.
void OutputFlag(int argc, char** argv, int& i) {
  if (out_file != nullptr) Fatal("-o seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) Fatal("usage: -o<filename>");
  if (names_only) {
    NoteOutput(name);
    out_file = &file_output;  // only so that a second -o is seen
    return;
  }
  int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fatal("cannot open output file %s", name);
  if (input_open && SameFile(input.fd, fd)) Fatal("output file %s is the input file", name);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
    Fatal("cannot open output file %s", name);
  }
  AttachOutput(file_output, fd);
  file_output.on_write_failure = DocumentWriteFailed;
  out_file = &file_output;
  out_file_name = name;
}

// -e: later diagnostics go to the named file.
void ErrorFlag(int argc, char** argv, int& i) {
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) Fatal("usage: -e<filename>");
  if (names_only) {
    NoteErrorFile(name);
    return;
  }
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fatal("cannot open error file %s", name);
  // Reports are flushed as they are made, so an earlier -e file holds nothing back.
  if (err_fp == &error_file) close(error_file.fd);
  AttachOutput(error_file, fd);
  err_fp = &error_file;
}

// -i: the one input of raw mode.
void InputFlag(int argc, char** argv, int& i, bool raw_mode) {
  if (!raw_mode) Fatal("-i illegal without -r option");
  if (input_open) Fatal("-i seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) Fatal("usage: -i<filename>");
  if (names_only) {
    NoteInput(name, false);
    input_open = true;  // only so that a second -i is seen
    return;
  }
  OpenInput(name, out_file);
}

// A file parameter of document mode: converted at once, then closed so that
// any number of files can follow.
void FileParameter(const char* name) {
  if (names_only) {
    NoteInput(name, out_file == nullptr);
    return;
  }
  Output& out = out_file != nullptr ? *out_file : std_out;
  OpenInput(name, &out);
  ProcessStandAlone(name, input, out);
  CloseInput();
}

[[noreturn]] void FinishRaw() {
  if (!input_open) Fatal("-r: missing -i option");
  if (out_file == nullptr) Fatal("-r: missing -o option");
  int result = Scan(input, *out_file);
  if (result == 0 && input.read_failed) Fatal("cannot read input file %s", file_name.c_str());
  CloseInput();
  Exit(result == 0 ? 1 : 0);
}

// Acts on each argument in turn; tells whether the walk is in raw mode and
// whether it met a file parameter.
void Walk(int argc, char** argv, bool& raw_mode, bool& any_file) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') {
      if (raw_mode) Fatal("file parameter illegal with -r flag!");
      any_file = true;
      FileParameter(arg);
      continue;
    }
    switch (arg[1]) {
    case 'r':
      if (i != 1) Fatal("-r must be first if it occurs at all");
      raw_mode = true;
      break;
    case 'i': InputFlag(argc, argv, i, raw_mode); break;
    case 'o': OutputFlag(argc, argv, i); break;
    case 'e': ErrorFlag(argc, argv, i); break;
    default: FormattingFlag(argc, argv, i, raw_mode); break;
    }
  }
}

// Refuses, before anything is opened for writing or read, a command line on
// which -o or -e names a file that the run reads, or -e names the -o file.
// The names are looked at by the walk itself, so that the look ends exactly
// where the walk would stop first.
void RefuseCollisions(int argc, char** argv) {
  SetDefaults();
  names_only = true;
  bool raw_mode = false;
  bool any_file = false;
  try {
    Walk(argc, argv, raw_mode, any_file);
  } catch (const WalkEnds&) {
    // the walk would stop here; what follows is never reached
  }
  names_only = false;
  input_open = false;
}

// Fills a closed standard descriptor with /dev/null, read-only: otherwise the
// first file opened would take its place, and reports or the document would
// be written into it. A write to it then fails, and is reported as such.
void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDONLY) != fd) return;
  }
}

}  // namespace

void Run(int argc, char** argv) {
  GuardStandardDescriptors();
  RefuseCollisions(argc, argv);
  SetDefaults();
  bool raw_mode = false;
  bool any_file = false;
  Walk(argc, argv, raw_mode, any_file);
  if (raw_mode) FinishRaw();
  if (any_file) PutString(out_file != nullptr ? *out_file : std_out, "@End @Text\n");
  Exit(0);
}
