// Files past 2 GiB, on 32-bit systems too: an input that large opens and is
// read, and an output file that large is emptied when -o opens it. The files
// are sparse, so only a few bytes of each are ever written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "tests/program_harness.h"

namespace {

constexpr off_t kPast2GiB = (off_t{1} << 31) + 4096;
constexpr const char* kNoSparseFile = "the file system here holds no sparse file past 2 GiB";

// Makes `path` a file of kPast2GiB bytes that starts with `head`, the rest a
// hole. Returns false where the file system cannot hold such a file cheaply.
bool MakeSparse(const std::string& path, std::string_view head) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  bool made = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
              ftruncate(fd, kPast2GiB) == 0 && fstat(fd, &st) == 0 &&
              st.st_blocks < 2048;  // under 1 MiB on disk
  close(fd);
  if (!made) unlink(path.c_str());
  return made;
}

// The size of `path` and its last `size` bytes, without reading the rest.
std::pair<off_t, std::string> SizeAndTail(const std::string& path, std::size_t size) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return {-1, ""};
  std::string tail(size, '\0');
  ssize_t n = pread(fd, tail.data(), size, st.st_size - static_cast<off_t>(size));
  close(fd);
  tail.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return {st.st_size, tail};
}

// A byte 26 ends the text near the start, so the conversion is quick; the
// input is opened and its size looked at all the same.
TEST(LargeFileTest, InputPast2GiB) {
  Sandbox sandbox;
  if (!MakeSparse(sandbox.Path("big.c"), "int big; /* a comment */\n\x1a")) {
    GTEST_SKIP() << kNoSparseFile;
  }
  RunResult result = sandbox.Run({"-r", "-i", "big.c", "-o", "out.k"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(sandbox.Path("out.k")), "int big; {@C \"/* a comment */\"}\n");
}

TEST(LargeFileTest, OutputFilePast2GiBIsEmptied) {
  Sandbox sandbox;
  sandbox.Create("small.c", "int small; /* a comment */\n");
  const std::string document = sandbox.Run({"small.c"}).out;
  if (!MakeSparse(sandbox.Path("out.k"), "old text\n")) GTEST_SKIP() << kNoSparseFile;
  RunResult result = sandbox.Run({"-o", "out.k", "small.c"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  auto [size, tail] = SizeAndTail(sandbox.Path("out.k"), document.size());
  EXPECT_EQ(size, static_cast<off_t>(document.size()));
  EXPECT_EQ(tail, document);
}

}  // namespace
