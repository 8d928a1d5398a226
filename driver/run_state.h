// The run state every part of tarvex shares, and the one form of diagnostics.
#ifndef TARVEX_DRIVER_RUN_STATE_H
#define TARVEX_DRIVER_RUN_STATE_H

#include <cstdarg>
#include <cstdint>
#include <string>

#include "stream/text_stream.h"

// Position and diagnostics. The position is 64-bit so that a line of more
// than 2^31 columns, or a file of more than 2^31 lines, is counted exactly.
extern std::string file_name;  // the input being converted, as typed
extern int64_t line_num;       // 0 until the first input is opened
extern int64_t line_pos;       // columns consumed on the current line
extern Output* err_fp;         // where diagnostics go

// Settings, written only by the argument walk.
extern int headers_option;       // 1: each file gets a heading
extern int style_option;         // 0 none chosen, 1 fixed, 2 varying, 3 symbol
extern const char* font_option;  // option texts point into argv; nullptr: absent
extern const char* size_option;
extern const char* line_option;
extern const char* tabin_option;
extern const char* tabout_option;
extern int tab_by_spacing;  // 1: tabs become spaces; 0: tab-stop operators
extern int32_t tab_in;      // input tab interval, always > 0
extern float tab_out;       // output tab interval, in unit tab_unit
extern char tab_unit;
// -l and -L: lines numbered every number_interval lines (0: not numbered),
// and only lines first_line to last_line written (last_line 0: to the end).
extern int32_t number_interval;
extern int64_t first_line;
extern int64_t last_line;

// The standard streams, and the output opened by -o (nullptr until then).
extern Output std_out;
extern Output std_err;
extern Output* out_file;
extern const char* out_file_name;

// Gives every run-state variable its default and attaches the standard streams.
void SetDefaults();

// Appends the start of a diagnostic to `report`: "tarvex: " before any input
// is opened, else the file name and position.
void ReportPrefix(std::string& report);

// Appends printf-style text to `text`.
void AppendFormat(std::string& text, const char* format, va_list args);

// A warning, made while a file is converted: prefix, message, newline. A
// report that reaches no file makes the exit status 1.
[[gnu::format(printf, 1, 2)]] void Report(const char* format, ...);

// A report that ends the run, as Report; the caller exits.
[[gnu::format(printf, 1, 2)]] void LastReport(const char* format, ...);

// A diagnostic after which the process exits with status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void Fatal(const char* format, ...);

// The failure handler of the document's streams: the first failed write
// ends the run at once, with a report naming the stream.
[[noreturn]] void DocumentWriteFailed(Output& out);

// Flushes the outputs and ends the process, with status 1 where a report
// failed to be written. The document is dropped, not flushed, where the
// guard refuses its last flush.
[[noreturn]] void Exit(int status);

#endif  // TARVEX_DRIVER_RUN_STATE_H
