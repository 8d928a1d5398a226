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
#include "driver/values.h"
#include "scan/scan.h"

namespace {

// What the walk has met so far.
struct WalkState {
  bool raw_mode = false;
  bool input_open = false;  // by -i
  bool output_open = false;
  bool any_file = false;       // a file parameter
  bool style_chosen = false;   // by -p
  Output* document = nullptr;  // the stream the document went into last
};

Input input;  // the input being converted, or raw mode's

// A file parameter, converted at once and closed, so that any number of
// files can follow.
WalkStop ConvertFile(const char* name, WalkState& walk) {
  Output& out = walk.output_open ? *out_file : std_out;
  if (&out != walk.document) {
    // Before the open, which may wait for a FIFO's writer: a link made then
    // is met at the next act.
    if (WalkStop stop = DocumentAct(out.fd, true)) return stop;
    walk.document = &out;
  }
  if (WalkStop stop = OpenInput(name, input)) return stop;
  ProcessStandAlone(name, input, out);
  close(input.fd);
  return {};
}

// -i: the one input of raw mode.
WalkStop InputFlag(int argc, char** argv, int& i, WalkState& walk) {
  if (!walk.raw_mode) return Stop("-i illegal without -r option");
  if (walk.input_open) return Stop("-i seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -i<filename>");
  walk.input_open = true;
  return OpenInput(name, input);
}

WalkStop OutputFlag(int argc, char** argv, int& i, WalkState& walk) {
  if (walk.output_open) return Stop("-o seen twice");
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -o<filename>");
  walk.output_open = true;
  return OpenOutput(name);
}

WalkStop ErrorFlag(int argc, char** argv, int& i) {
  const char* name = TakeValue(argc, argv, i);
  if (name == nullptr) return Stop("usage: -e<filename>");
  return OpenErrorFile(name);
}

// Acts on each argument in turn. Returns where the walk stops, if it stops
// before the end.
WalkStop Walk(int argc, char** argv, WalkState& walk) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    WalkStop stop;
    if (arg[0] != '-') {
      if (walk.raw_mode) {
        stop = Stop("file parameter illegal with -r flag!");
      } else {
        walk.any_file = true;
        stop = ConvertFile(arg, walk);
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
      case 'i': stop = InputFlag(argc, argv, i, walk); break;
      case 'o': stop = OutputFlag(argc, argv, i, walk); break;
      case 'e': stop = ErrorFlag(argc, argv, i); break;
      default:
        stop = FormattingOrInformationFlag(argc, argv, i, walk.raw_mode, walk.style_chosen);
        break;
      }
    }
    if (stop) return stop;
  }
  return {};
}

// Makes the report of a stop and ends the process. -V and -u end with
// status 0 only where their report was written.
[[noreturn]] void End(const WalkStop& stop) {
  if (stop.status == 0) {
    LastReport("%s", stop.message.c_str());
    Exit(0);
  }
  Fatal("%s", stop.message.c_str());
}

[[noreturn]] void FinishRaw(const WalkState& walk) {
  if (!walk.input_open) Fatal("-r: missing -i option");
  if (!walk.output_open) Fatal("-r: missing -o option");
  if (WalkStop stop = DocumentAct(out_file->fd, true)) End(stop);
  RefuseNumbersBesideTabOperators();
  int result = Scan(input, *out_file);
  if (result == 0 && input.read_failed) Fatal("cannot read input file %s", file_name.c_str());
  close(input.fd);
  Exit(result == 0 ? 1 : 0);
}

}  // namespace

void WalkCommandLine(int argc, char** argv) {
  // A write past the file-size limit fails, and is reported, as a full disk is.
  signal(SIGXFSZ, SIG_IGN);
  GuardStandardDescriptors();
  SetDefaults();
  StartGuard(InputNames(argc, argv));
  StartDocument();
  WalkState walk;
  if (WalkStop stop = Walk(argc, argv, walk)) End(stop);
  if (walk.raw_mode) FinishRaw(walk);
  if (walk.any_file) PutString(out_file != nullptr ? *out_file : std_out, "@End @Text\n");
  Exit(0);
}
