// Buffered text streams: block reads in text mode, block writes, memory streams for tests.
#include "stream/text_stream.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

void AttachInput(Input& in, int fd) {
  in.fd = fd;
  in.memory = {};
  in.block_size = kInputBlock;
#if defined(TARVEX_TEST_HOOKS)
  in.later_blocks = {};
#endif
  in.next = in.end = in.buffer;
  in.exhausted = false;
  in.read_failed = false;
}

void AttachMemoryInput(Input& in, std::string_view text, std::size_t block_size) {
  AttachInput(in, -1);
  in.memory = text;
  in.block_size = std::clamp<std::size_t>(block_size, 1, kInputBlock);
}

#if defined(TARVEX_TEST_HOOKS)
void AttachMemoryInput(Input& in, std::string_view text, std::span<const std::size_t> blocks) {
  AttachMemoryInput(in, text, blocks.empty() ? kInputBlock : blocks.front());
  if (!blocks.empty()) in.later_blocks = blocks.subspan(1);
}
#endif

void AttachOutput(Output& out, int fd) {
  out.fd = fd;
  out.memory = nullptr;
  out.failed = false;
  out.on_write_failure = nullptr;
  out.next = out.buffer;
  out.end = out.buffer + kOutputBlock;
}

void AttachMemoryOutput(Output& out, std::string* text) {
  AttachOutput(out, -1);
  out.memory = text;
}

// Fills in.buffer with raw bytes; returns how many, 0 at the end.
static std::size_t ReadBlock(Input& in) {
  if (in.fd < 0) {
    std::size_t n = std::min(in.block_size, in.memory.size());
    std::memcpy(in.buffer, in.memory.data(), n);
    in.memory.remove_prefix(n);
#if defined(TARVEX_TEST_HOOKS)
    if (!in.later_blocks.empty()) {
      in.block_size = std::clamp<std::size_t>(in.later_blocks.front(), 1, kInputBlock);
      in.later_blocks = in.later_blocks.subspan(1);
    }
#endif
    return n;
  }
  for (;;) {
    ssize_t n = read(in.fd, in.buffer, in.block_size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    in.read_failed = true;
    return 0;
  }
}

// Eight bytes from p as a number, the first in the lowest byte on every machine.
static uint64_t LoadLittleEndian(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

static void StoreLittleEndian(unsigned char* p, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(p, &word, sizeof word);
}

// Copies the bytes from `from` to `end` down to `to`, which is not past
// `from`, leaving out the carriage returns; returns where the copy ends. A
// byte at a time, each stored and kept unless it is one: no branch on which.
static unsigned char* DropEachCarriageReturn(unsigned char* to, const unsigned char* from,
                                             const unsigned char* end) {
  for (; from < end; ++from) {
    *to = *from;
    to += *from != '\r';
  }
  return to;
}

// As DropEachCarriageReturn, eight bytes at a time: in a file whose lines end
// in CR LF, most groups of eight hold one carriage return or none, and one is
// taken out without a branch.
static unsigned char* DropCarriageReturns(unsigned char* to, const unsigned char* from,
                                          const unsigned char* end) {
  constexpr uint64_t kEachByte = 0x0101010101010101;
  constexpr uint64_t kLow7 = kEachByte * 0x7f;
  for (; end - from >= 8; from += 8) {
    const uint64_t word = LoadLittleEndian(from);
    const uint64_t x = word ^ (kEachByte * '\r');
    // The top bit of each byte that is a carriage return (a zero byte of x).
    const uint64_t crs = ~(((x & kLow7) + kLow7) | x | kLow7);
    if ((crs & (crs - 1)) != 0) {  // two or more
      to = DropEachCarriageReturn(to, from, from + 8);
      continue;
    }
    // The bytes below the carriage return stay; those above it move down one.
    const uint64_t below = (crs >> 7) - 1;  // every byte when there is none
    StoreLittleEndian(to, (word & below) | ((word >> 8) & ~below));
    to += 8 - (crs != 0);
  }
  return DropEachCarriageReturn(to, from, end);
}

// Text mode: a byte 26 ends the input, and carriage returns are dropped.
static std::size_t CleanBlock(Input& in, std::size_t size) {
  unsigned char* begin = in.buffer;
  if (auto* stop = static_cast<unsigned char*>(std::memchr(begin, 26, size))) {
    size = static_cast<std::size_t>(stop - begin);
    in.exhausted = true;
  }
  auto* cr = static_cast<unsigned char*>(std::memchr(begin, '\r', size));
  if (cr == nullptr) return size;
  return static_cast<std::size_t>(DropCarriageReturns(cr, cr + 1, begin + size) - begin);
}

bool Refill(Input& in) {
  while (!in.exhausted) {
    std::size_t n = ReadBlock(in);
    if (n == 0) {
      in.exhausted = true;
      break;
    }
    n = CleanBlock(in, n);
    std::memset(in.buffer + n, 0, kInputSlack);
    in.buffer[n] = '\n';
    if (n > 0) {
      in.next = in.buffer;
      in.end = in.buffer + n;
      return true;
    }
  }
  in.next = in.end = in.buffer;
  return false;
}

// Writes all of data to fd; false on any failure but an interrupted call.
static bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Flush(Output& out) {
  std::size_t size = static_cast<std::size_t>(out.next - out.buffer);
  out.next = out.buffer;
  if (size == 0 || out.failed) return !out.failed;
  if (out.fd < 0) {
    out.memory->append(out.buffer, size);
  } else if (!WriteAll(out.fd, out.buffer, size)) {
    out.failed = true;
    if (out.on_write_failure != nullptr) out.on_write_failure(out);
  }
  return !out.failed;
}

void PutBytes(Output& out, const char* data, std::size_t size) {
  while (size > 0) {
    if (out.next == out.end) Flush(out);
    std::size_t n = std::min(size, static_cast<std::size_t>(out.end - out.next));
    std::memcpy(out.next, data, n);
    out.next += n;
    data += n;
    size -= n;
  }
}

void PutRepeated(Output& out, char c, long long count) {
  while (count > 0) {
    if (out.next == out.end) Flush(out);
    long long room = out.end - out.next;
    std::size_t n = static_cast<std::size_t>(std::min(count, room));
    std::memset(out.next, c, n);
    out.next += n;
    count -= static_cast<long long>(n);
  }
}

void PutFormat(Output& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (size > 0) {
    std::string text(static_cast<std::size_t>(size), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    PutBytes(out, text.data(), text.size());
  }
  va_end(again);
}
