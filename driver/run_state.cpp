// The run state, diagnostics and the exit of the process.
#include "driver/run_state.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "document/document.h"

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

Output std_out;
Output std_err;
Output* out_file;
const char* out_file_name;

// A failed write to the document has been reported; it is reported once.
static bool write_failure_reported;

void SetDefaults() {
  file_name.clear();
  line_num = 0;
  line_pos = 0;
  AttachOutput(std_out, STDOUT_FILENO);
  AttachOutput(std_err, STDERR_FILENO);
  err_fp = &std_err;
  out_file = nullptr;
  out_file_name = nullptr;
  write_failure_reported = false;
  StartDocument();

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
}

void ReportPrefix() {
  if (line_num > 0) {
    PutFormat(*err_fp, "tarvex %s %" PRId64 ",%" PRId64 ": ", file_name.c_str(), line_num,
              line_pos);
  } else {
    PutString(*err_fp, "tarvex: ");
  }
}

// The message and the newline of a report; diagnostics are not held back.
static void ReportRest(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, format, args);
  if (size > 0) {
    std::string text(static_cast<std::size_t>(size), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    PutString(*err_fp, text);
  }
  va_end(again);
  PutChar(*err_fp, '\n');
  Flush(*err_fp);
}

void Report(const char* format, ...) {
  ReportPrefix();
  va_list args;
  va_start(args, format);
  ReportRest(format, args);
  va_end(args);
}

void Fatal(const char* format, ...) {
  ReportPrefix();
  va_list args;
  va_start(args, format);
  ReportRest(format, args);
  va_end(args);
  Exit(1);
}

// Reports a failed write to the document; returns whether there was one.
// It is reported once, even if the exit that follows finds it again.
static bool ReportWriteFailure() {
  if (write_failure_reported) return true;
  if (out_file != nullptr && out_file->failed) {
    Report("cannot write output file %s", out_file_name);
  } else if (std_out.failed) {
    Report("cannot write standard output");
  } else {
    return false;
  }
  write_failure_reported = true;
  return true;
}

void CheckOutputs() {
  if (ReportWriteFailure()) Exit(1);
}

void Exit(int status) {
  Flush(std_out);
  if (out_file != nullptr) Flush(*out_file);
  if (ReportWriteFailure()) status = 1;
  Flush(*err_fp);
  std::exit(status);
}
