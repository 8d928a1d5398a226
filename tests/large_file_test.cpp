// Files past 2 GiB, on 32-bit systems too: an input that large is read to its
// end, with the position counted past 2^31, and an output file that large is
// emptied when -o opens it. The files are sparse, so only a few bytes of each
// are ever written.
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

// Makes `path` a file of kPast2GiB bytes that starts with `head` and ends
// with `tail`, between them a hole, which reads as zero bytes. Returns false
// where the file system cannot hold such a file cheaply.
bool MakeSparse(const std::string& path, std::string_view head, std::string_view tail = {}) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  const off_t tail_at = kPast2GiB - static_cast<off_t>(tail.size());
  bool made = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
              pwrite(fd, tail.data(), tail.size(), tail_at) == static_cast<ssize_t>(tail.size()) &&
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

// A zero byte is an ordinary byte of C text, so the hole is one line of
// more than 2^31 columns, converted to its end; the @ after it is reported at
// its line and column, which a position counted in 32 bits would get wrong.
TEST(LargeFileTest, InputPast2GiB) {
  Sandbox sandbox;
  const std::string head = "int big; /* a comment */\n";
  if (!MakeSparse(sandbox.Path("big.c"), head, "@\n")) GTEST_SKIP() << kNoSparseFile;
  RunResult result = sandbox.Run({"-r", "-i", "big.c", "-o", "/dev/null"});
  const off_t column = kPast2GiB - 2 - static_cast<off_t>(head.size()) + 1;
  ASSERT_GT(column, off_t{1} << 31);
  EXPECT_EQ(result.err,
            "tarvex big.c 2," + std::to_string(column) + ": @ character in C program text\n");
  EXPECT_EQ(result.status, 1);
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
