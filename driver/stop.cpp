// Where the walk stops.
#include "driver/stop.h"

#include <cstdarg>

#include "driver/run_state.h"

// Builds stops as values for the caller to act on, printing nothing itself.
WalkStop Stop(const char* format, ...) {
  WalkStop stop;
  stop.stops = true;
  va_list args;
  va_start(args, format);
  AppendFormat(stop.message, format, args);
  va_end(args);
  return stop;
}

WalkStop StopWithStatusZero(const char* message) {
  // The message is copied as it stands, so a % in it stays literal.
  return {.stops = true, .message = message, .status = 0};
}
