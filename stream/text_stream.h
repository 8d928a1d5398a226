// Buffered text streams: block reads in text mode, block writes, memory streams for tests.
#ifndef TARVEX_STREAM_TEXT_STREAM_H
#define TARVEX_STREAM_TEXT_STREAM_H

#include <cstddef>
#include <cstring>
#if defined(TARVEX_TEST_HOOKS)
#include <span>
#endif
#include <string>
#include <string_view>

// What ReadChar and PeekChar give once the input is exhausted; it repeats.
constexpr int kEnd = -1;

constexpr std::size_t kInputBlock = 128 * 1024;
constexpr std::size_t kOutputBlock = 128 * 1024;
// Bytes after the data of each input block: a newline, which is what a
// vector engine sees after a "*" that ends a block (so that it stops there and
// leaves the next block to decide), then zeros, so that a scan may load a
// whole step of vectors, and the byte after it, at the last byte.
constexpr std::size_t kInputSlack = 128;

// An input read in blocks, from a file descriptor or from memory. Each block
// is cleaned as it arrives: carriage returns are dropped and a byte 26 ends
// the input, so the scanner sees only the text it must convert.
struct Input {
  Input() = default;
  Input(const Input&) = delete;  // a copy would read the same block twice
  Input& operator=(const Input&) = delete;

  int fd = -1;                           // -1: read from `memory`
  std::string_view memory;               // unread part of a memory input
  std::size_t block_size = kInputBlock;  // tests shrink it to move block edges
#if defined(TARVEX_TEST_HOOKS)
  // The sizes of a memory input's reads after the next, in turn: tests give
  // blocks of different lengths. Once they run out, block_size holds the last.
  std::span<const std::size_t> later_blocks;
#endif
  const unsigned char* next = nullptr;  // unread bytes of the current block
  const unsigned char* end = nullptr;
  bool exhausted = false;  // no block will follow the current one
  bool read_failed = false;
  unsigned char buffer[kInputBlock + kInputSlack];
};

// An output gathered in a buffer and written in blocks, to a file descriptor
// or appended to a string.
struct Output {
  Output() = default;
  Output(const Output&) = delete;  // a copy would write the same bytes twice
  Output& operator=(const Output&) = delete;

  int fd = -1;  // -1: append to `*memory`
  std::string* memory = nullptr;
  bool failed = false;  // a write has failed; later data is dropped
  // Called once, when the first write fails; may end the process.
  void (*on_write_failure)(Output&) = nullptr;
  char* next = buffer;
  char* end = buffer + kOutputBlock;
  char buffer[kOutputBlock];
};

// Makes `in` read the open descriptor `fd` from its start.
void AttachInput(Input& in, int fd);
// Makes `in` read `text`, which must outlive it, in blocks of `block_size`.
void AttachMemoryInput(Input& in, std::string_view text, std::size_t block_size = kInputBlock);
#if defined(TARVEX_TEST_HOOKS)
// Makes `in` read `text` in blocks of the sizes `blocks` gives in turn, the
// last of them repeated; both must outlive it.
void AttachMemoryInput(Input& in, std::string_view text, std::span<const std::size_t> blocks);
#endif
// Makes `out` write to the open descriptor `fd`, with no failure handler.
void AttachOutput(Output& out, int fd);
// Makes `out` append to `*text`.
void AttachMemoryOutput(Output& out, std::string* text);

// Reads the next block into `in`. Returns false at the end of the input
// (a read error also ends it, and sets `read_failed`).
bool Refill(Input& in);

// Writes what `out` holds. Returns false if this or an earlier write failed;
// the first failure calls `on_write_failure`.
bool Flush(Output& out);

inline int PeekChar(Input& in) {
  if (in.next == in.end && !Refill(in)) return kEnd;
  return *in.next;
}

inline int ReadChar(Input& in) {
  if (in.next == in.end && !Refill(in)) return kEnd;
  return *in.next++;
}

[[gnu::always_inline]] inline void PutChar(Output& out, char c) {
  if (out.next == out.end) Flush(out);
  *out.next++ = c;
}

void PutBytes(Output& out, const char* data, std::size_t size);

[[gnu::always_inline]] inline void PutString(Output& out, std::string_view s) {
  if (static_cast<std::size_t>(out.end - out.next) >= s.size()) {
    std::memcpy(out.next, s.data(), s.size());  // a few moves for a literal
    out.next += s.size();
    return;
  }
  PutBytes(out, s.data(), s.size());
}

// Writes `count` copies of `c`, a block at a time.
void PutRepeated(Output& out, char c, long long count);

// printf-style write of a text of any length, formatted whole before it is written.
[[gnu::format(printf, 2, 3)]] void PutFormat(Output& out, const char* format, ...);

#endif  // TARVEX_STREAM_TEXT_STREAM_H
