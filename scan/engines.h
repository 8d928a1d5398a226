// The vector widths, each with the vector engine (vector_engine.inc) built
// for it, and the choice of the engine Scan takes. It includes, outside any
// namespace, everything vector_engine.inc uses.
// The map of the scanner's parts: CONTRIBUTING.md, "The scanner's files".
#ifndef TARVEX_SCAN_ENGINES_H
#define TARVEX_SCAN_ENGINES_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "scan/byte_engine.h"
#include "scan/hits.h"
#include "scan/position.h"
#include "scan/reading.h"
#include "scan/room.h"
#include "scan/rows.h"
#include "scan/scan.h"
#include "scan/step_room.h"
#include "scan/stops.h"
#include "scan/tabs.h"
#include "scan/written.h"
#include "stream/text_stream.h"

namespace {

// The bits of a step's mask below bit n, for n up to 64 and a little past.
[[gnu::always_inline]] inline uint64_t BitsBelow(std::ptrdiff_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

#if defined(__SSE2__)

// The vector operations the engine needs, in vectors of 16 bytes with SSE2.
struct Sse2 {
  using V = __m128i;
  static constexpr int kWidth = 16;
  static constexpr bool kHasLookup = false;  // a byte shuffle came after SSE2
  static V Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void Store(char* p, V x) { _mm_storeu_si128(reinterpret_cast<V*>(p), x); }
  static V Splat(char c) { return _mm_set1_epi8(c); }
  static V Eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Min(V a, V b) { return _mm_min_epu8(a, b); }
  static unsigned Bits(V x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
  static uint64_t KeepBelow(uint64_t bits, std::ptrdiff_t n) { return bits & BitsBelow(n); }
};

namespace sse2 {
using Vec = Sse2;
#include "scan/vector_engine.inc"
}  // namespace sse2

#if defined(__x86_64__)
// The same engine, in vectors of 32 bytes, for processors that have AVX2, and with
// it the bit operations every such processor has, for the masks.
#if defined(__clang__)
// clang cannot ask the processor for lzcnt, so its build goes without.
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,lzcnt")
#endif
struct Avx2 {
  using V = __m256i;
  static constexpr int kWidth = 32;
  static constexpr bool kHasLookup = true;
  static V Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
  }
  static void Store(char* p, V x) { _mm256_storeu_si256(reinterpret_cast<V*>(p), x); }
  static V Splat(char c) { return _mm256_set1_epi8(c); }
  static V Eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Min(V a, V b) { return _mm256_min_epu8(a, b); }
  static unsigned Bits(V x) { return static_cast<unsigned>(_mm256_movemask_epi8(x)); }
  // A table of 16 bytes, for Lookup (in each lane, as the shuffle works by lane).
  static V Table(const unsigned char* t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
  }
  // The entry of `table` for each byte of `index`, every byte of which is below 16.
  static V Lookup(V table, V index) { return _mm256_shuffle_epi8(table, index); }
  static V LowNibbles(V x) { return _mm256_and_si256(x, Splat(0x0f)); }
  static V HighNibbles(V x) { return _mm256_and_si256(_mm256_srli_epi16(x, 4), Splat(0x0f)); }
  // A bit for each byte of x that is not 0: a saturating add carries it into the top bit.
  static unsigned NonZeroBits(V x) { return Bits(_mm256_adds_epu8(x, Splat(0x7f))); }
  // The bits below bit n (up to 255), in one instruction.
  static uint64_t KeepBelow(uint64_t bits, std::ptrdiff_t n) {
    return _bzhi_u64(bits, static_cast<unsigned>(n));
  }
};

namespace avx2 {
using Vec = Avx2;
#include "scan/vector_engine.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif  // __x86_64__
#endif  // __SSE2__

#if defined(__aarch64__)
// The same engine, in vectors of 16 bytes, with the Advanced SIMD of every arm64 processor.
struct Neon {
  using V = uint8x16_t;
  static constexpr int kWidth = 16;
  static constexpr bool kHasLookup = true;
  static V Load(const unsigned char* p) { return vld1q_u8(p); }
  static void Store(char* p, V x) { vst1q_u8(reinterpret_cast<uint8_t*>(p), x); }
  static V Splat(char c) { return vdupq_n_u8(static_cast<uint8_t>(c)); }
  static V Eq(V a, V b) { return vceqq_u8(a, b); }
  static V Or(V a, V b) { return vorrq_u8(a, b); }
  static V And(V a, V b) { return vandq_u8(a, b); }
  static V Min(V a, V b) { return vminq_u8(a, b); }
  // A bit per byte of a compare, lowest first, as the engine reads them: each
  // byte keeps the bit of its place in its half, and three pairwise adds sum
  // each half into one byte.
  static unsigned Bits(V x) {
    const V place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    V sums = vandq_u8(x, place);
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u16(vreinterpretq_u16_u8(sums), 0);
  }
  // A table of 16 bytes, for Lookup.
  static V Table(const unsigned char* t) { return vld1q_u8(t); }
  // The entry of `table` for each byte of `index`, every byte of which is below 16.
  static V Lookup(V table, V index) { return vqtbl1q_u8(table, index); }
  static V LowNibbles(V x) { return vandq_u8(x, vdupq_n_u8(0x0f)); }
  static V HighNibbles(V x) { return vshrq_n_u8(x, 4); }
  // A bit for each byte of x that is not 0.
  static unsigned NonZeroBits(V x) { return Bits(vtstq_u8(x, x)); }
  static uint64_t KeepBelow(uint64_t bits, std::ptrdiff_t n) { return bits & BitsBelow(n); }
};

namespace neon {
using Vec = Neon;
#include "scan/vector_engine.inc"
}  // namespace neon
#endif  // __aarch64__

}  // namespace

bool IsBuiltEngine(ScanEngine engine) {
  switch (engine) {
#if defined(__SSE2__) && defined(__x86_64__)
  case ScanEngine::AVX2: return true;
#endif
#if defined(__SSE2__)
  case ScanEngine::SSE2: return true;
#endif
#if defined(__aarch64__)
  case ScanEngine::NEON: return true;
#endif
  case ScanEngine::BYTES: return true;
  default: return false;
  }
}

bool CanUseEngine(ScanEngine engine) {
#if defined(__SSE2__) && defined(__x86_64__)
  if (engine == ScanEngine::AVX2) {
    bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#if !defined(__clang__)
    has = has && __builtin_cpu_supports("lzcnt");
#endif
    return has;
  }
#endif
  return IsBuiltEngine(engine);
}

namespace {

ScanEngine FastestEngine() {
  for (ScanEngine engine : {ScanEngine::AVX2, ScanEngine::SSE2, ScanEngine::NEON}) {
    if (CanUseEngine(engine)) return engine;
  }
  return ScanEngine::BYTES;
}

using Converter = bool (*)(State& state, Input& in, Output& out);

// The conversion of each engine: converts what `state` can convert by itself,
// and may move `state` on. Returns false when Scan must return 0.
Converter ConverterOf(ScanEngine engine) {
  switch (engine) {
#if defined(__SSE2__)
#if defined(__x86_64__)
  case ScanEngine::AVX2: return avx2::Convert;
#endif
  case ScanEngine::SSE2: return sse2::Convert;
#endif
#if defined(__aarch64__)
  case ScanEngine::NEON: return neon::Convert;
#endif
  default: return bytes::Convert;
  }
}

bool ConvertFirstTime(State& state, Input& in, Output& out);

// The engine Scan takes, chosen at the first scan: the processor is asked once.
Converter converter = ConvertFirstTime;

bool ConvertFirstTime(State& state, Input& in, Output& out) {
  converter = ConverterOf(FastestEngine());
  return converter(state, in, out);
}

}  // namespace

#endif  // TARVEX_SCAN_ENGINES_H
