// Runs the scanner over text held in memory, collecting its markup and reports.
#ifndef TARVEX_TESTS_SCAN_HARNESS_H
#define TARVEX_TESTS_SCAN_HARNESS_H

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/test_hooks.h"
#include "stream/text_stream.h"

struct Scanned {
  std::string out;
  std::string err;
  int result;
  int64_t line_num;  // the position after the scan
  int64_t line_pos;
};

// Scans `text` from the position the run state holds, fed in blocks of
// `block_size` bytes, with the walk in use.
inline Scanned ScanMemory(std::string_view text, std::size_t block_size = kInputBlock) {
  static Input in;  // too large for the stack of a death test's child
  static Output out;
  static Output err;
  Scanned s;
  AttachMemoryInput(in, text, block_size);
  AttachMemoryOutput(out, &s.out);
  AttachMemoryOutput(err, &s.err);
  err_fp = &err;
  s.result = Scan(in, out);
  Flush(out);
  Flush(err);
  s.line_num = line_num;
  s.line_pos = line_pos;
  return s;
}

// Text that makes the vector walk write as much as it can per vector: tabs in
// comments, each closing and reopening the object around its spaces.
inline std::string DenseTabs(std::size_t size, std::mt19937& rng) {
  std::string text;
  while (text.size() < size) {
    text += "/*" + std::string(rng() % 40, '\t') + "*/" + std::string(rng() % 40, '\t') + "x\n";
  }
  return text;
}

// Every walk, fastest first, with the name tests give it.
struct NamedWalk {
  ScanWalk walk;
  const char* name;
};
inline constexpr NamedWalk kWalks[] = {{ScanWalk::AVX2, "Avx2"},
                                       {ScanWalk::SSE2, "Sse2"},
                                       {ScanWalk::NEON, "Neon"},
                                       {ScanWalk::BYTES, "Bytes"}};

inline const char* NameOf(ScanWalk walk) {
  for (const NamedWalk& w : kWalks) {
    if (w.walk == walk) return w.name;
  }
  return "?";
}

// The walks this build has, fastest first, with the byte walk last or left
// out. Tests are made for these alone, so that a walk of another processor
// family is not reported as skipped on every machine.
inline std::vector<ScanWalk> BuiltWalks(bool with_bytes = true) {
  std::vector<ScanWalk> walks;
  for (const NamedWalk& w : kWalks) {
    if (IsBuiltWalk(w.walk) && (with_bytes || w.walk != ScanWalk::BYTES)) walks.push_back(w.walk);
  }
  return walks;
}

// Names a walk in the names and messages of parameterised tests.
inline void PrintTo(ScanWalk walk, std::ostream* os) { *os << NameOf(walk); }

// Makes Scan take the fastest walk the processor has, as it does in tarvex.
inline void UseFastestWalk() {
  for (const NamedWalk& w : kWalks) {
    if (UseWalk(w.walk)) return;
  }
}

#endif  // TARVEX_TESTS_SCAN_HARNESS_H
