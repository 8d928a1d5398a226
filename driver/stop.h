// Where the walk stops: the report to make and the exit status after it.
#ifndef TARVEX_DRIVER_STOP_H
#define TARVEX_DRIVER_STOP_H

#include <string>

// Where the walk ends before its last argument: the report to make and the
// exit status after it.
struct WalkStop {
  bool stops = false;
  std::string message;
  int status = 1;
  explicit operator bool() const { return stops; }
};

// A stop whose report is the printf-style message.
[[gnu::format(printf, 1, 2)]] WalkStop Stop(const char* format, ...);

// A stop whose report is `message`, with status 0 once it is written: -V and -u.
WalkStop StopWithStatusZero(const char* message);

#endif  // TARVEX_DRIVER_STOP_H
