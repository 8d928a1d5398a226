// The run state, diagnostics and the exit of the process.
#include "driver/run_state.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string file_name;
int64_t line_num;
int64_t line_pos;
Output* err_fp;

int headers_option;
int style_option;
const char* font_option;
const char* size_option;
const char* line_option;
const char* tabin_option;
const char* tabout_option;
int tab_by_spacing;
int32_t tab_in;
float tab_out;
char tab_unit;
int32_t number_interval;
int64_t first_line;
int64_t last_line;

Output std_out;
Output std_err;
Output* out_file;
const char* out_file_name;
bool (*let_report_through_standard_error)(bool last);

void SetDefaults() {
  file_name.clear();
  line_num = 0;
  line_pos = 0;
  AttachOutput(std_out, STDOUT_FILENO);
  std_out.on_write_failure = DocumentWriteFailed;
  AttachOutput(std_err, STDERR_FILENO);
  err_fp = &std_err;
  out_file = nullptr;
  out_file_name = nullptr;
  let_report_through_standard_error = nullptr;

  headers_option = 1;
  style_option = 0;
  font_option = nullptr;
  size_option = nullptr;
  line_option = nullptr;
  tabin_option = nullptr;
  tabout_option = nullptr;
  tab_by_spacing = 1;
  tab_in = 8;
  tab_out = 3.0f;
  tab_unit = 'f';
  number_interval = 0;
  first_line = 1;
  last_line = 0;
}

void ReportPrefix(std::string& report) {
  if (line_num > 0) {
    report += "tarvex " + file_name + " " + std::to_string(line_num) + "," +
              std::to_string(line_pos) + ": ";
  } else {
    report += "tarvex: ";
  }
}

void AppendFormat(std::string& text, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, format, args);
  if (size > 0) {
    std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(size));
    std::vsnprintf(text.data() + start, static_cast<std::size_t>(size) + 1, format, again);
  }
  va_end(again);
}

// Writes a report to standard error, unless that is no safe place for it:
// then the run ends at once, writing nothing more. True if it was written.
static bool WriteToStandardError(const std::string& report, bool last) {
  if (let_report_through_standard_error != nullptr && !let_report_through_standard_error(last)) {
    Exit(1);
  }
  PutString(std_err, report);
  return Flush(std_err);
}

// Writes a whole report to err_fp at once; diagnostics are not held back. A
// report the -e file cannot take goes to standard error instead, so that no
// failure goes unexplained. True if the report was written somewhere.
static bool WriteReport(const char* format, va_list args, bool last) {
  std::string report;
  ReportPrefix(report);
  AppendFormat(report, format, args);
  report += '\n';
  if (err_fp != &std_err) {
    PutString(*err_fp, report);
    if (Flush(*err_fp)) return true;
  }
  return WriteToStandardError(report, last);
}

bool Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool written = WriteReport(format, args, false);
  va_end(args);
  return written;
}

bool LastReport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool written = WriteReport(format, args, true);
  va_end(args);
  return written;
}

void Fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteReport(format, args, true);
  va_end(args);
  Exit(1);
}

void DocumentWriteFailed(Output& out) {
  if (&out == out_file) Fatal("cannot write output file %s", out_file_name);
  Fatal("cannot write standard output");
}

void Exit(int status) {
  // A failed write here is reported, and ends the process with status 1.
  Flush(std_out);
  if (out_file != nullptr) Flush(*out_file);
  Flush(*err_fp);
  std::exit(status);
}
