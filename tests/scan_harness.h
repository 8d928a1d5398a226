// Runs the scanner over text held in memory, collecting its markup and
// reports; and the reference that the engines are checked against.
#ifndef TARVEX_TESTS_SCAN_HARNESS_H
#define TARVEX_TESTS_SCAN_HARNESS_H

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "scan/scan.h"
#include "scan/states.h"
#include "scan/test_hooks.h"
#include "stream/text_stream.h"
#include "tests/scan_model.h"

struct Scanned {
  std::string out;
  std::string err;
  int result;
  int64_t line_num;  // the position after the scan
  int64_t line_pos;
};

// Scans `text` from the position the run state holds, fed in blocks of the
// sizes `blocks` gives in turn, the last repeated, with the engine in use,
// into an output buffer of `buffer_size` bytes (no more than kOutputBlock)
// that has `room` of them left at the start.
inline Scanned ScanMemoryInBlocks(std::string_view text, std::span<const std::size_t> blocks,
                                  std::size_t buffer_size = kOutputBlock,
                                  std::size_t room = kOutputBlock) {
  static Input in;  // too large for the stack of a death test's child
  static Output out;
  static Output err;
  Scanned s;
  AttachMemoryInput(in, text, blocks);
  AttachMemoryOutput(out, &s.out);
  out.end = out.buffer + buffer_size;
  const std::size_t filled = buffer_size - std::min(room, buffer_size);
  out.next = out.buffer + filled;
  AttachMemoryOutput(err, &s.err);
  err_fp = &err;
  s.result = Scan(in, out);
  Flush(out);
  Flush(err);
  s.out.erase(0, filled);  // what filled the buffer before the scan
  s.line_num = line_num;
  s.line_pos = line_pos;
  return s;
}

// As ScanMemoryInBlocks, every block of `block_size` bytes.
inline Scanned ScanMemory(std::string_view text, std::size_t block_size = kInputBlock,
                          std::size_t buffer_size = kOutputBlock, std::size_t room = kOutputBlock) {
  return ScanMemoryInBlocks(text, std::span(&block_size, 1), buffer_size, room);
}

// The reference's view of the streams: the whole text, cleaned as text mode
// cleans it, the markup and the reports gathered in strings, the position
// counted here, and tabs written as the model reads them.
class Reference : public RowIo {
 public:
  Reference(std::string_view raw, int64_t line, int64_t pos)
      : text_(Clean(raw)), line_(line), pos_(pos) {}

  // Scans the whole text.
  Scanned ScanAll() {
    int state = static_cast<int>(State::START);
    while (i_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[i_++]);
      Count(c);
      if (!ActOnRow(state, c, *this)) return Result(0);
    }
    static Output out;  // too large for the stack
    std::string end;
    AttachMemoryOutput(out, &end);
    SetPosition();
    const int result = FinishRows(state, out);
    Flush(out);
    out_ += end;
    return Result(result);
  }

  void Put(std::string_view text) override { out_ += text; }
  void Copy(int c) override { out_ += static_cast<char>(c); }
  void Tab() override {
    out_ += PlainTab(pos_, tab_by_spacing, tab_in, tab_out, tab_unit);
    pos_ += (tab_in - pos_ % tab_in) % tab_in;
  }
  void Warn(const char* message) override {
    SetPosition();
    Report("%s", message);
  }
  int Peek() override { return i_ < text_.size() ? static_cast<unsigned char>(text_[i_]) : kEnd; }
  void Take() override { Count(static_cast<unsigned char>(text_[i_++])); }

 private:
  void Count(unsigned char c) {
    if (c == '\n') {
      ++line_;
      pos_ = 0;
    } else {
      ++pos_;
    }
  }
  // For the reports, which read the run state.
  void SetPosition() const {
    line_num = line_;
    line_pos = pos_;
  }
  Scanned Result(int result) {
    Flush(*err_fp);
    return {out_, err_, result, line_, pos_};
  }

  const std::string text_;
  std::size_t i_ = 0;
  std::string out_;
  std::string err_;
  int64_t line_;
  int64_t pos_;

 public:
  // Where the reports go while it runs.
  std::string* reports() { return &err_; }
};

// What the scanner should make of `text`, from the position given, with
// reports for the file named in the run state: the rows applied a byte at a
// time over the whole text in a plain loop, sharing nothing with the engines but
// the rows.
inline Scanned ScanReference(std::string_view text, int64_t line, int64_t pos) {
  static Output err;
  Reference reference(text, line, pos);
  AttachMemoryOutput(err, reference.reports());
  err_fp = &err;
  return reference.ScanAll();
}

// Text that makes the vector engine write as much as it can per vector: tabs in
// comments, each closing and reopening the object around its spaces.
inline std::string DenseTabs(std::size_t size, std::mt19937& rng) {
  std::string text;
  while (text.size() < size) {
    text += "/*" + std::string(rng() % 40, '\t') + "*/" + std::string(rng() % 40, '\t') + "x\n";
  }
  return text;
}

// Every engine, fastest first, with the name tests give it.
struct NamedEngine {
  ScanEngine engine;
  const char* name;
};
inline constexpr NamedEngine kEngines[] = {{ScanEngine::AVX2, "Avx2"},
                                           {ScanEngine::SSE2, "Sse2"},
                                           {ScanEngine::NEON, "Neon"},
                                           {ScanEngine::BYTES, "Bytes"}};

inline const char* NameOf(ScanEngine engine) {
  for (const NamedEngine& named : kEngines) {
    if (named.engine == engine) return named.name;
  }
  return "?";
}

// The engines this build has, fastest first, with the byte engine last or left
// out. Tests are made for these alone, so that an engine of another processor
// family is not reported as skipped on every machine.
inline std::vector<ScanEngine> BuiltEngines(bool with_bytes = true) {
  std::vector<ScanEngine> engines;
  for (const NamedEngine& named : kEngines) {
    if (IsBuiltEngine(named.engine) && (with_bytes || named.engine != ScanEngine::BYTES))
      engines.push_back(named.engine);
  }
  return engines;
}

// Names an engine in the names and messages of parameterised tests.
inline void PrintTo(ScanEngine engine, std::ostream* os) { *os << NameOf(engine); }

// Makes Scan take the fastest engine the processor has, as it does in tarvex.
inline void UseFastestEngine() {
  for (const NamedEngine& named : kEngines) {
    if (UseEngine(named.engine)) return;
  }
}

#endif  // TARVEX_TESTS_SCAN_HARNESS_H
