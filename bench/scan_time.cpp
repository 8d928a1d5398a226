// The scan alone: converts a file held in memory, in raw mode with the
// default settings, to /dev/null, several times in one process, and prints
// the fastest and the middle time; then the same for taking the blocks out
// of memory alone (a copy, as a read is), and the difference: the
// conversion. Beside `cat`, which pays only the read, it shows how much of a
// run is the conversion. Built as engine_time, with the tests' hooks, it
// takes the engine named after RUNS (bytes, sse2, avx2, neon) instead of the
// fastest, and "lines" after that converts with every line numbered (-l).
// usage: scan_time FILE [RUNS]; engine_time FILE RUNS ENGINE [lines]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/run_state.h"
#include "scan/scan.h"
#if defined(TARVEX_TEST_HOOKS)
#include <cstring>

#include "scan/test_hooks.h"
#endif
#include "stream/text_stream.h"

namespace {

Input input;
Output output;
Output errors;
int32_t numbered = 0;  // the -l interval of each conversion

// Milliseconds one conversion of `text` takes.
double TimeOneScan(const std::string& text, int null_fd) {
  SetDefaults();
  number_interval = numbered;
  line_num = 1;
  AttachOutput(errors, null_fd);  // the reports of a text are not what is timed
  err_fp = &errors;
  AttachMemoryInput(input, text);
  AttachOutput(output, null_fd);
  const auto start = std::chrono::steady_clock::now();
  Scan(input, output);
  Flush(output);
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

// Milliseconds taking the blocks of `text` costs, without converting them.
double TimeOneRead(const std::string& text) {
  AttachMemoryInput(input, text);
  const auto start = std::chrono::steady_clock::now();
  while (Refill(input)) input.next = input.end;
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

struct Times {
  double fastest;
  double middle;
};

// The fastest and the middle of `runs` calls of `once`.
template <class Once>
Times Measure(int runs, Once once) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(once());
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

void Print(const char* name, const char* what, int runs, Times t, std::size_t size) {
  std::printf("%s: %s, %d runs: fastest %.2f ms (%.0f MB/s), middle %.2f ms\n", name, what, runs,
              t.fastest, static_cast<double>(size) / 1e3 / t.fastest, t.middle);
}

}  // namespace

#if defined(TARVEX_TEST_HOOKS)
// Makes the scan take the engine `name`, and with "lines" number the lines.
bool ChooseEngine(int argc, char** argv) {
  static const struct {
    const char* name;
    ScanEngine engine;
  } engines[] = {{"bytes", ScanEngine::BYTES},
                 {"sse2", ScanEngine::SSE2},
                 {"avx2", ScanEngine::AVX2},
                 {"neon", ScanEngine::NEON}};
  if (argc == 6 || (argc == 5 && std::strcmp(argv[4], "lines") != 0)) return false;
  if (argc == 5) numbered = 1;
  for (const auto& e : engines) {
    if (std::strcmp(argv[3], e.name) == 0) return UseEngine(e.engine);
  }
  return false;
}
#endif

int main(int argc, char** argv) {
#if defined(TARVEX_TEST_HOOKS)
  if (argc < 4 || !ChooseEngine(argc, argv)) {
    std::fputs(
        "usage: engine_time FILE RUNS bytes|sse2|avx2|neon [lines]: an engine this build "
        "and processor have\n",
        stderr);
    return 2;
  }
#else
  if (argc < 2 || argc > 3) {
    std::fputs("usage: scan_time FILE [RUNS]\n", stderr);
    return 2;
  }
#endif
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "scan_time: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 10;
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0) {
    std::perror("scan_time: /dev/null");
    return 1;
  }
  const Times scan = Measure(runs, [&] { return TimeOneScan(text, null_fd); });
  const Times read = Measure(runs, [&] { return TimeOneRead(text); });
  Print(argv[1], "scan alone", runs, scan, text.size());
  Print(argv[1], "blocks alone", runs, read, text.size());
  const Times conversion{scan.fastest - read.fastest, scan.middle - read.middle};
  Print(argv[1], "conversion (the difference)", runs, conversion, text.size());
  close(null_fd);
  return 0;
}
