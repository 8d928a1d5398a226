// The run's opens: the input, the -o and -e files, each put to the guard
// before it is read or emptied, and the placeholders for closed standard
// descriptors.
#include "driver/opening_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "driver/guard.h"
#include "driver/run_state.h"

// Inputs and outputs past 2 GiB need 64-bit file offsets, on 32-bit systems too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

Output file_output;  // the stream opened by -o
Output error_file;   // the -e stream reports go to

// A file opened for writing by -o or -e, not yet emptied.
struct WrittenFile {
  int fd = -1;    // -1: it cannot be opened
  int held = -1;  // the descriptor the run already writes it through, not opened again; or -1
  std::optional<FileKey> key;  // a regular file's
};

// Opens `name` for writing without emptying it. Where the open reaches a
// file the run already writes in `role` (`first` preferred among the
// standard descriptors), that descriptor instead, so that nothing is
// written from a second offset. Only a pipe, socket or terminal is taken
// from its name without an open (a socket cannot be opened by name, and a
// pipe whose reader has gone would hold the open for ever), and a file the
// user may not open, which the shell or the run opened before.
WrittenFile OpenWritten(const char* name, Role role, int first) {
  struct stat st;
  if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    int held = HeldDescriptor({st.st_dev, st.st_ino}, role, first);
    if (held >= 0) return {held, held, std::nullopt};
  }
  int fd = open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (stat(name, &st) != 0) return {};
    int held = HeldDescriptor({st.st_dev, st.st_ino}, role, first);
    return {held, held, RegularKeyOf(st)};
  }
  if (fstat(fd, &st) != 0) return {fd, -1, std::nullopt};
  int held = HeldDescriptor({st.st_dev, st.st_ino}, role, first);
  if (held >= 0) {
    close(fd);
    return {held, held, RegularKeyOf(st)};
  }
  return {fd, -1, RegularKeyOf(st)};
}

// The act of opening `file` for writing by `name`; where the open failed,
// the collision its name shows, if any.
WalkStop WriteAct(const WrittenFile& file, Role role, const char* name) {
  if (file.fd < 0) return Conflict(file.key, role, name, false);
  WalkStop stop = Act(file.key, role, name, true);
  if (stop && file.held < 0) close(file.fd);
  return stop;
}

// Empties the regular file just opened as `file`, unless the run already
// writes it; false if that fails.
bool Truncate(const WrittenFile& file) {
  return file.held >= 0 || !file.key || ftruncate(file.fd, 0) == 0;
}

}  // namespace

WalkStop OpenInput(const char* name, Input& in) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Stop("cannot open input file %s", name);
  struct stat st;
  WalkStop stop;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    stop = Stop("cannot open input file %s", name);
  } else {
    stop = Act(RegularKeyOf(st), INPUT, name, false);
  }
  if (stop) {
    close(fd);
    return stop;
  }
  AttachInput(in, fd);
  file_name = name;
  line_num = 1;
  line_pos = 0;
  return {};
}

WalkStop OpenOutput(const char* name) {
  WrittenFile file = OpenWritten(name, DOCUMENT, STDOUT_FILENO);
  if (WalkStop stop = WriteAct(file, DOCUMENT, name)) return stop;
  if (file.fd < 0 || !Truncate(file)) return Stop("cannot open output file %s", name);
  out_file_name = name;
  if (file.held == STDOUT_FILENO) {
    out_file = &std_out;  // what the document left there stays, in order
    return {};
  }
  AttachOutput(file_output, file.fd);
  file_output.on_write_failure = DocumentWriteFailed;
  out_file = &file_output;
  return {};
}

WalkStop OpenErrorFile(const char* name) {
  WrittenFile file = OpenWritten(name, REPORTS, STDERR_FILENO);
  if (WalkStop stop = WriteAct(file, REPORTS, name)) return stop;
  if (file.fd < 0 || !Truncate(file)) return Stop("cannot open error file %s", name);
  if (file.held < 0 && file.key) HoldErrorFile(*file.key, file.fd);
  if (err_fp == &std_err && file.held != STDERR_FILENO) ReportsLeaveStandardError();
  if (file.held == STDERR_FILENO) {
    err_fp = &std_err;
    return {};
  }
  // Reports are flushed as they are made: the stream holds nothing back.
  AttachOutput(error_file, file.fd);
  err_fp = &error_file;
  return {};
}

// An empty file of its own that refuses every write, however it is opened
// again (as /dev/stdout, say); /dev/null, read-only, where the system has none.
static int OpenSealedFile() {
  int fd = memfd_create("closed", MFD_ALLOW_SEALING);
  if (fd >= 0 && fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK) == 0) {
    SealFile(fd);
    return fd;
  }
  if (fd >= 0) close(fd);
  return open("/dev/null", O_RDONLY);
}

void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && OpenSealedFile() != fd) return;
  }
}
