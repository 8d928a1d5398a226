// The scan alone: converts a file held in memory, in raw mode with the
// default settings, to /dev/null, several times in one process, and prints
// the fastest and the middle time. Beside `cat`, which pays only the read,
// it shows how much of a run is the conversion.
// usage: scan_time FILE [RUNS]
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
#include "stream/text_stream.h"

namespace {

Input input;
Output output;
Output errors;

// Milliseconds one conversion of `text` takes.
double TimeOneScan(const std::string& text, int null_fd) {
  SetDefaults();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: scan_time FILE [RUNS]\n", stderr);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "scan_time: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 10;
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0) {
    std::perror("scan_time: /dev/null");
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(TimeOneScan(text, null_fd));
  std::sort(times.begin(), times.end());
  const double fastest = times.front();
  std::printf("%s: scan alone, %d runs: fastest %.2f ms (%.0f MB/s), middle %.2f ms\n", argv[1],
              runs, fastest, static_cast<double>(text.size()) / 1e3 / fastest,
              times[times.size() / 2]);
  close(null_fd);
  return 0;
}
