// The run's own opens: the input, the -o and -e files, each checked against
// the streams of the run before it is read or emptied, and the placeholders
// for closed standard descriptors.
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
  if (WalkStop stop = AddInput(files, KeyOf(st), name, to_standard_output)) return stop;
  AttachInput(input, fd);
  file_name = name;
  line_num = 1;
  line_pos = 0;
  return {};
}

// Empties the regular file open as `fd`; true if it is no regular file.
static bool Empty(int fd, const std::optional<FileKey>& key) {
  return !key || ftruncate(fd, 0) == 0;
}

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
