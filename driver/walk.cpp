// The command-line walk: the two modes, the streams and the file parameters.
#include "driver/walk.h"

#include <signal.h>
#include <unistd.h>

#include <map>

#include "document/document.h"
#include "driver/files.h"
#include "driver/flags.h"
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
    NoteConversion(files);
    ProcessStandAlone(name, input, to_standard_output ? std_out : *out_file);
    close(input.fd);
    return {};
  }
};

// The files the look at the names met, and those the run has opened.
RunFiles named;
ConvertingFiles opened;

// Asked before a report goes to standard error (standard_error_takes_report).
bool ReportsCanGoToStandardError() { return StandardErrorTakesReport(named, opened.files); }

// What the walk has met so far.
struct WalkState {
  bool raw_mode = false;
  bool input_open = false;  // by -i
  bool output_open = false;
  bool any_file = false;  // a file parameter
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

// Acts on each argument in turn, opening files through `files`: the run's
// own opens, or the look at the names before it. Returns where the walk
// stops, if it stops before the end; with `go_on`, the look goes on past
// every stop, to see each name the line gives.
template <class Files>
WalkStop Walk(int argc, char** argv, WalkState& walk, Files& files, bool go_on = false) {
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
      default: stop = FormattingFlag(argc, argv, i, walk.raw_mode); break;
      }
    }
    if (stop && !go_on) return stop;
  }
  return {};
}

// Makes the report of a stop and ends the process.
[[noreturn]] void End(const WalkStop& stop) {
  if (stop.status == 0) {
    Report("%s", stop.message.c_str());
    Exit(0);
  }
  Fatal("%s", stop.message.c_str());
}

[[noreturn]] void FinishRaw(const WalkState& walk) {
  if (!walk.input_open) Fatal("-r: missing -i option");
  if (!walk.output_open) Fatal("-r: missing -o option");
  int result = Scan(opened.input, *out_file);
  if (result == 0 && opened.input.read_failed)
    Fatal("cannot read input file %s", file_name.c_str());
  close(opened.input.fd);
  Exit(result == 0 ? 1 : 0);
}

// Every input the command line names, wherever the walk stops: a look that
// goes on past every stop.
std::map<FileKey, const char*> InputsNamed(int argc, char** argv) {
  SetDefaults();
  NotingFiles look;
  StartRunFiles(look.files);
  WalkState walk;
  Walk(argc, argv, walk, look, true);
  return look.files.inputs;
}

// Refuses, before anything is written or read, a command line on which two
// streams of the run would share a file, where the names show it. The look
// runs the walk itself, so it ends exactly where the walk would stop first.
// Every input the line names counts as read from here on, so that no report
// goes into one, the refusal included.
void RefuseCollisions(int argc, char** argv) {
  std::map<FileKey, const char*> inputs = InputsNamed(argc, argv);
  SetDefaults();
  standard_error_takes_report = ReportsCanGoToStandardError;
  NotingFiles look;
  StartRunFiles(look.files);
  WalkState walk;
  WalkStop stop = Walk(argc, argv, walk, look);
  named = look.files;
  named.inputs.merge(inputs);
  if (stop.collision) Fatal("%s", stop.message.c_str());
}

}  // namespace

void WalkCommandLine(int argc, char** argv) {
  // A write past the file-size limit fails, and is reported, as a full disk is.
  signal(SIGXFSZ, SIG_IGN);
  GuardStandardDescriptors();
  StartRunFiles(opened.files);
  RefuseCollisions(argc, argv);
  SetDefaults();
  StartDocument();
  standard_error_takes_report = ReportsCanGoToStandardError;
  WalkState walk;
  if (WalkStop stop = Walk(argc, argv, walk, opened)) End(stop);
  if (walk.raw_mode) FinishRaw(walk);
  if (walk.any_file) PutString(out_file != nullptr ? *out_file : std_out, "@End @Text\n");
  Exit(0);
}
