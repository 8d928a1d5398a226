// The run state, diagnostics and the exit of the process.
#include "driver/run_state.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "driver/guard.h"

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
static bool report_failed;  // a write of a report failed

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
  report_failed = false;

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

// Writes a whole report to err_fp at once; diagnostics are not held back.
// Each report is an act of the guard. A report the -e file cannot take goes
// to standard error instead, so that no failure goes unexplained; one the
// guard refuses there goes to standard error too, with the refusal, and ends
// the run. Where standard error is no safe place either, the run ends at
// once, writing nothing more.
static void WriteReport(const char* format, va_list args, bool warning) {
  std::string message;
  AppendFormat(message, format, args);
  std::string report;
  ReportPrefix(report);
  report += message + '\n';
  WalkStop refused;
  if (err_fp != &std_err && !(refused = ReportAct(err_fp->fd, warning))) {
    PutString(*err_fp, report);
    if (Flush(*err_fp)) return;
    report_failed = true;
  }
  if (ReportAct(STDERR_FILENO, warning)) Exit(1);
  PutString(std_err, report);
  if (refused && refused.message != message) {
    ReportPrefix(report.erase());
    PutString(std_err, report + refused.message + '\n');
  }
  if (!Flush(std_err)) report_failed = true;
  if (refused) Exit(1);
}

void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteReport(format, args, true);
  va_end(args);
}

void LastReport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteReport(format, args, false);
  va_end(args);
}

void Fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteReport(format, args, false);
  va_end(args);
  Exit(1);
}

void DocumentWriteFailed(Output& out) {
  if (&out == out_file) Fatal("cannot write output file %s", out_file_name);
  Fatal("cannot write standard output");
}

// The last flush is an act: a document the guard refuses there is dropped,
// each stream at once, then the refusal reported unless the run already
// fails. A report made here may end the run again.
void Exit(int status) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    WalkStop refused;
    for (Output* out : {&std_out, out_file}) {
      WalkStop stop = out != nullptr ? DocumentAct(out->fd, false) : WalkStop{};
      if (stop) out->next = out->buffer;
      if (stop && !refused) refused = stop;
    }
    if (refused && status == 0) LastReport("%s", refused.message.c_str());
    if (refused) status = 1;
  }
  // A failed write here is reported, and ends the process with status 1.
  Flush(std_out);
  if (out_file != nullptr) Flush(*out_file);
  Flush(*err_fp);
  std::exit(report_failed ? 1 : status);
}
