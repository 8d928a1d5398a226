// Runs a scanner over text held in memory, collecting its markup and reports.
#ifndef TARVEX_TESTS_SCAN_HARNESS_H
#define TARVEX_TESTS_SCAN_HARNESS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "stream/text_stream.h"

struct Scanned {
  std::string out;
  std::string err;
  int result;
  int64_t line_num;  // the position after the scan
  int64_t line_pos;
};

// Scans `text` with `scan` (Scan, or the plain reading of its tables) from
// the position the run state holds, fed in blocks of `block_size` bytes.
template <class ScanFunction>
Scanned ScanMemory(ScanFunction scan, std::string_view text, std::size_t block_size = kInputBlock) {
  static Input in;  // too large for the stack of a death test's child
  static Output out;
  static Output err;
  Scanned s;
  AttachMemoryInput(in, text, block_size);
  AttachMemoryOutput(out, &s.out);
  AttachMemoryOutput(err, &s.err);
  err_fp = &err;
  s.result = scan(in, out);
  Flush(out);
  Flush(err);
  s.line_num = line_num;
  s.line_pos = line_pos;
  return s;
}

#endif  // TARVEX_TESTS_SCAN_HARNESS_H
