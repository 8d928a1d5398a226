// The run's own opens: the input, the -o and -e files, each handed to the
// guard before it is read or emptied, and the placeholders for closed
// standard descriptors.
#include "driver/opening_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/run_state.h"

// Inputs and outputs past 2 GiB need 64-bit file offsets, on 32-bit systems too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

WalkStop OpeningFiles::OpenInput(const char* name, bool to_standard_output) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Stop("cannot open input file %s", name);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return Stop("cannot open input file %s", name);
  if (WalkStop stop = ReadInput(guard, KeyOf(st), name, to_standard_output)) return stop;
  AttachInput(input, fd);
  file_name = name;
  line_num = 1;
  line_pos = 0;
  return {};
}

namespace {

// A file opened for writing by -o or -e, not yet emptied.
struct WrittenFile {
  int fd = -1;         // -1: it cannot be opened
  int continues = -1;  // the standard descriptor fd is, not opened again; or -1
  std::optional<FileKey> key;
};

// Opens `name` for writing without emptying it. Where the open reaches a
// file a standard descriptor already writes (`first` preferred), that
// descriptor instead, so that nothing is written from a second offset: the
// open decides, by the file it reached. Only a pipe, socket or terminal that
// a standard descriptor writes is taken from its name without an open (a
// socket cannot be opened by name, and a pipe whose reader has gone would
// hold the open for ever), and a file the user may not open, which the
// shell opened for a standard stream.
WrittenFile OpenWritten(const Guard& guard, const char* name, int first) {
  struct stat st;
  if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    int standard = StandardDescriptorOf(guard, st, first);
    if (standard >= 0) return {standard, standard, std::nullopt};
  }
  int fd = open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (stat(name, &st) != 0) return {};
    int standard = StandardDescriptorOf(guard, st, first);
    if (standard < 0) return {};
    return {standard, standard, KeyOf(st)};
  }
  if (fstat(fd, &st) != 0) return {fd, -1, std::nullopt};
  int standard = StandardDescriptorOf(guard, st, first);
  if (standard >= 0) {
    close(fd);
    return {standard, standard, KeyOf(st)};
  }
  return {fd, -1, KeyOf(st)};
}

// Truncates the regular file open as `fd` to nothing; true if it is no
// regular file, which keeps what it holds.
bool Truncate(int fd, const std::optional<FileKey>& key) { return !key || ftruncate(fd, 0) == 0; }

}  // namespace

WalkStop OpeningFiles::OpenOutput(const char* name) {
  WrittenFile file = OpenWritten(guard, name, STDOUT_FILENO);
  if (file.fd < 0) return Stop("cannot open output file %s", name);
  if (WalkStop stop = MakeOutput(guard, file.key, name, file.continues)) return stop;
  out_file_name = name;
  if (file.continues == STDOUT_FILENO) {
    out_file = &std_out;  // what the document left there stays, in order
    return {};
  }
  if (file.continues < 0 && !Truncate(file.fd, file.key)) {
    return Stop("cannot open output file %s", name);
  }
  AttachOutput(file_output, file.fd);
  file_output.on_write_failure = DocumentWriteFailed;
  out_file = &file_output;
  return {};
}

WalkStop OpeningFiles::OpenErrorFile(const char* name) {
  WrittenFile file = OpenWritten(guard, name, STDERR_FILENO);
  if (file.fd < 0) return Stop("cannot open error file %s", name);
  bool opened = file.continues < 0;
  bool written_before = opened && file.key && guard.error_files.contains(*file.key);
  if (WalkStop stop = MakeErrorFile(guard, file.key, name, file.continues)) return stop;
  if (written_before && err_fp == &error_file && file.key == error_file_key) {
    close(file.fd);  // the -e file in use goes on
    return {};
  }
  if (written_before) {
    lseek(file.fd, error_file_ends[*file.key], SEEK_SET);
  } else if (opened && !Truncate(file.fd, file.key)) {
    return Stop("cannot open error file %s", name);
  }
  // Reports are flushed as they are made, so an earlier -e file holds nothing
  // back; it is closed unless a standard stream, and its end kept.
  if (err_fp == &error_file && error_file.fd > STDERR_FILENO) {
    if (error_file_key) error_file_ends[*error_file_key] = lseek(error_file.fd, 0, SEEK_CUR);
    close(error_file.fd);
  }
  error_file_key = file.key;
  if (file.continues == STDERR_FILENO) {
    err_fp = &std_err;
    return {};
  }
  AttachOutput(error_file, file.fd);
  err_fp = &error_file;
  return {};
}

// An empty file of its own that refuses every write, however it is opened
// again (as /dev/stdout, say); /dev/null, read-only, where the system has none.
static int OpenSealedFile() {
  int fd = memfd_create("closed", MFD_ALLOW_SEALING);
  if (fd >= 0 && fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK) == 0) {
    AddSealedFile(fd);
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
