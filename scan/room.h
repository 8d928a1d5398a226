// Stores made without looking at the end of the output buffer, in room made
// for them beforehand: every one goes through CheckRoom, which checked builds
// make end the process when a store would pass the end.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_ROOM_H
#define TARVEX_SCAN_ROOM_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stream/text_stream.h"

namespace {

// The bytes an engine stores at once for a row's short text or a short tab,
// of which only the text's or the tab's own count.
constexpr std::ptrdiff_t kOneStore = 16;

#if defined(TARVEX_CHECKED_STORES)
std::ptrdiff_t room_for_test = 0;  // SetRoomPerStepForTest

// The end of the furthest store checked since a test last set it.
uintptr_t furthest_store = 0;

[[noreturn]] void StorePastBuffer() {
  std::fputs("tarvex: the scanner stored past the output buffer\n", stderr);
  std::abort();
}
#endif

// Makes sure, in checked builds, that `size` bytes stored at `at` stay in
// the buffer.
[[gnu::always_inline]] inline void CheckRoom(const Output& out, const char* at,
                                             std::ptrdiff_t size) {
#if defined(TARVEX_CHECKED_STORES)
  if (out.end - at < size) StorePastBuffer();
  furthest_store = std::max(furthest_store, reinterpret_cast<uintptr_t>(at + size));
#else
  (void)out, (void)at, (void)size;
#endif
}

// Stores `size` bytes at `at`, in room made for them.
[[gnu::always_inline]] inline void StoreInRoom(const Output& out, char* at, const char* bytes,
                                               std::ptrdiff_t size) {
  CheckRoom(out, at, size);
  std::memcpy(at, bytes, static_cast<std::size_t>(size));
}

}  // namespace

#endif  // TARVEX_SCAN_ROOM_H
