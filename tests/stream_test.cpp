// The output stream on its own: when each writer hands a block on, what a
// failed write leaves, and a stream attached again after one.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "stream/text_stream.h"

namespace {

// A writer of `count` bytes of `c` through one of the stream's functions.
struct Writer {
  const char* name;
  std::function<void(Output&, char, std::size_t)> write;
};

const Writer kWriters[] = {
    {"PutChar",
     [](Output& out, char c, std::size_t count) {
       for (std::size_t i = 0; i < count; ++i) PutChar(out, c);
     }},
    {"PutString",
     [](Output& out, char c, std::size_t count) { PutString(out, std::string(count, c)); }},
    {"PutBytes",
     [](Output& out, char c, std::size_t count) {
       const std::string text(count, c);
       PutBytes(out, text.data(), text.size());
     }},
    {"PutRepeated", [](Output& out, char c,
                       std::size_t count) { PutRepeated(out, c, static_cast<long long>(count)); }},
    {"PutFormat", [](Output& out, char c,
                     std::size_t count) { PutFormat(out, "%s", std::string(count, c).c_str()); }},
};

// The buffer is handed on only when it is full and another byte comes: a
// failed write is then reported where the byte that met the full buffer
// stands, not one before it. Each writer, in one write and in two that meet
// inside the buffer.
TEST(OutputTest, EachWriterHandsOnAFullBufferAtTheNextByte) {
  static Output out;  // too large for the stack
  for (const Writer& writer : kWriters) {
    for (std::size_t first : {kOutputBlock, kOutputBlock - 1, std::size_t{1}}) {
      SCOPED_TRACE(testing::Message() << writer.name << ", first " << first << " bytes");
      std::string text;
      AttachMemoryOutput(out, &text);
      writer.write(out, 'a', first);
      writer.write(out, 'b', kOutputBlock - first);
      EXPECT_EQ(text.size(), 0u) << "a buffer that is just full was handed on";
      writer.write(out, 'c', 1);
      ASSERT_EQ(text.size(), kOutputBlock) << "the byte after a full buffer did not hand it on";
      EXPECT_EQ(text, std::string(first, 'a') + std::string(kOutputBlock - first, 'b'));
      EXPECT_TRUE(Flush(out));
      EXPECT_EQ(text.size(), kOutputBlock + 1);
      EXPECT_EQ(text.back(), 'c');
    }
  }
}

int failures = 0;
void CountFailure(Output&) { ++failures; }

// The first failed write calls the handler, once; what comes after it is
// dropped. Attached again, the stream writes as a new one does, with no
// handler until one is given.
TEST(OutputTest, AFailedWriteIsReportedOnceAndForgottenWhenAttachedAgain) {
  static Output out;
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  AttachOutput(out, full);
  out.on_write_failure = CountFailure;
  failures = 0;
  PutRepeated(out, 'x', kOutputBlock + 1);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(out.failed);
  PutRepeated(out, 'x', 2 * kOutputBlock);
  EXPECT_FALSE(Flush(out));
  EXPECT_EQ(failures, 1);

  std::string text;
  AttachMemoryOutput(out, &text);
  EXPECT_FALSE(out.failed) << "the failure of the stream attached before is kept";
  PutString(out, "after");
  EXPECT_TRUE(Flush(out));
  EXPECT_EQ(text, "after");

  AttachOutput(out, full);
  PutChar(out, 'y');
  EXPECT_FALSE(Flush(out));
  EXPECT_EQ(failures, 1) << "the handler of the stream attached before is kept";

  AttachOutput(out, full);
  out.on_write_failure = CountFailure;
  PutChar(out, 'y');
  EXPECT_FALSE(Flush(out));
  EXPECT_EQ(failures, 2) << "a new failure after attaching again is not reported";
  close(full);
}

}  // namespace
