// The command-line walk: the two modes, the streams and the file parameters.
#include "driver/walk.h"

#include <signal.h>
#include <unistd.h>

#include "document/document.h"
#include "driver/flags.h"
#include "driver/guard.h"
#include "driver/names.h"
#include "driver/opening_files.h"
#include "driver/run_state.h"
#include "scan/scan.h"

namespace {

// The walk's files as the run opens them, each file parameter converted at
// once and closed, so that any number of files can follow.
struct ConvertingFiles : OpeningFiles {
  WalkStop ConvertFile(const char* name, bool to_standard_output) {
    if (WalkStop stop = OpenInput(name, to_standard_output)) return stop;
    MarkConversion(guard);
    ProcessStandAlone(name, input, to_standard_output ? std_out : *out_file);
    close(input.fd);
    return {};
  }
};

ConvertingFiles opened;

// Called before a report goes to standard error (let_report_through_standard_error).
bool LetReportThroughStandardError(bool last) { return LetReportThrough(opened.guard, last); }

// What the walk has met so far.
struct WalkState {
  bool raw_mode = false;
  bool input_open = false;  // by -i
  bool output_open = false;
  bool any_file = false;      // a file parameter
  bool style_chosen = false;  // by -p
};

// -i: the one input of raw mode.
template <class Files>
WalkStop InputFlag(int argc, char** argv, int& i, WalkState& walk, Files& files) {
  if (!walk.raw_mode) return Stop("-i illegal without -r option");
  if (walk.input_open) return Stop("-i seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -i<filename>");
  walk.input_open = true;
  return files.OpenInput(name);
}

template <class Files>
WalkStop OutputFlag(int argc, char** argv, int& i, WalkState& walk, Files& files) {
  if (walk.output_open) return Stop("-o seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -o<filename>");
  walk.output_open = true;
  return files.OpenOutput(name);
}

template <class Files>
WalkStop ErrorFlag(int argc, char** argv, int& i, Files& files) {
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -e<filename>");
  return files.OpenErrorFile(name);
}

// The formatting and information flags: read and checked, then acted on
// through `files`, which the look at the names leaves undone.
template <class Files>
WalkStop OtherFlag(int argc, char** argv, int& i, WalkState& walk, Files& files) {
  Setting setting;
  WalkStop stop =
      ReadFormattingOrInformationFlag(argc, argv, i, walk.raw_mode, walk.style_chosen, setting);
  if (stop) return stop;
  if (setting.letter == 'p') walk.style_chosen = true;
  files.Apply(setting);
  return {};
}

// Acts on each argument in turn, opening files through `files`: the run's
// own opens, or the look at the names before it, which opens nothing and
// sets nothing. Returns where the walk stops, if it stops before the end.
// Both take the same path through every argument, so the look stops where
// the walk would, as far as the names can show it.
template <class Files>
WalkStop Walk(int argc, char** argv, WalkState& walk, Files& files) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    WalkStop stop;
    if (arg[0] != '-') {
      if (walk.raw_mode) {
        stop = Stop("file parameter illegal with -r flag!");
      } else {
        walk.any_file = true;
        stop = files.ConvertFile(arg, !walk.output_open);
      }
    } else {
      switch (arg[1]) {
      case 'r':
        if (i != 1) {
          stop = Stop("-r must be first if it occurs at all");
        } else {
          walk.raw_mode = true;
        }
        break;
      case 'i': stop = InputFlag(argc, argv, i, walk, files); break;
      case 'o': stop = OutputFlag(argc, argv, i, walk, files); break;
      case 'e': stop = ErrorFlag(argc, argv, i, files); break;
      default: stop = OtherFlag(argc, argv, i, walk, files); break;
      }
    }
    if (stop) return stop;
  }
  return {};
}

// Makes the report of a stop and ends the process. -V and -u end with
// status 0 only where their report was written.
[[noreturn]] void End(const WalkStop& stop) {
  if (stop.status == 0) Exit(LastReport("%s", stop.message.c_str()) ? 0 : 1);
  Fatal("%s", stop.message.c_str());
}

[[noreturn]] void FinishRaw(const WalkState& walk) {
  if (!walk.input_open) Fatal("-r: missing -i option");
  if (!walk.output_open) Fatal("-r: missing -o option");
  RefuseNumbersBesideTabOperators();
  int result = Scan(opened.input, *out_file);
  if (result == 0 && opened.input.read_failed)
    Fatal("cannot read input file %s", file_name.c_str());
  close(opened.input.fd);
  Exit(result == 0 ? 1 : 0);
}

// Refuses, before anything is written or read, a command line on which two
// streams of the run would share a file, where the names show it. The look
// ends where the walk would stop first, as far as the names show it; past
// that, each open of the run decides for itself.
void RefuseWhatTheNamesShow(int argc, char** argv) {
  LookingFiles look;
  StartGuard(look.guard);
  WalkState walk;
  WalkStop stop = Walk(argc, argv, walk, look);
  if (stop.collision) Fatal("%s", stop.message.c_str());
}

}  // namespace

void WalkCommandLine(int argc, char** argv) {
  // A write past the file-size limit fails, and is reported, as a full disk is.
  signal(SIGXFSZ, SIG_IGN);
  GuardStandardDescriptors();
  SetDefaults();
  StartGuard(opened.guard, InputNames(argc, argv), true);
  let_report_through_standard_error = LetReportThroughStandardError;
  RefuseWhatTheNamesShow(argc, argv);
  StartDocument();
  WalkState walk;
  if (WalkStop stop = Walk(argc, argv, walk, opened)) End(stop);
  if (walk.raw_mode) FinishRaw(walk);
  if (walk.any_file) PutString(out_file != nullptr ? *out_file : std_out, "@End @Text\n");
  Exit(0);
}
