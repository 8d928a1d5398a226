// The guard: the roles of the run's files and the one rule they keep.
//
// Every regular file the run meets, by device and inode, has roles: INPUT
// (the line names it as an input, at the start or now, or the run reads
// it), DOCUMENT (the document goes there) and REPORTS (reports go there).
// No act may give a file INPUT together with DOCUMENT or REPORTS, nor
// DOCUMENT together with REPORTS unless the shell joined standard output
// and standard error (one open file). The acts: each open for writing, the
// first write into each stream, each read of an input, every report and the
// last flush; each meets the input names as they resolve at that moment.
// Pipes, terminals, sockets, devices and sealed files lose no text and have
// no roles. The manual's section on the files the run never writes says
// what each act refuses, and with which message.
#ifndef TARVEX_DRIVER_GUARD_H
#define TARVEX_DRIVER_GUARD_H

#include <sys/types.h>

#include <compare>
#include <optional>
#include <vector>

#include "driver/stop.h"

struct stat;

// A file of any kind, by device and inode.
struct FileKey {
  dev_t dev;
  ino_t ino;
  auto operator<=>(const FileKey&) const = default;
};

enum Role : unsigned { INPUT = 1, DOCUMENT = 2, REPORTS = 4 };

// The key of the file `st` describes; none unless it is a regular file.
std::optional<FileKey> RegularKeyOf(const struct stat& st);

// Starts the guard: the line's input names, the files they name now
// holding INPUT, the standard streams, and standard error's file holding
// REPORTS.
void StartGuard(std::vector<const char*> input_names);

// Marks the file open as `fd` as sealed: it refuses every write, so it loses
// no text and takes no roles.
void SealFile(int fd);

// The act that gives the regular file `key` (none: no regular file) the
// role `role`, made by the name `name` (nullptr: a standard stream's first
// write, a report or the last flush). Returns the stop that refuses it; the
// role is given where it is not refused. `unknown_names`: an input name that
// cannot be looked up reaches this file.
WalkStop Act(const std::optional<FileKey>& key, Role role, const char* name, bool unknown_names);

// The stop Act would make, giving nothing: for a name whose open failed.
WalkStop Conflict(const std::optional<FileKey>& key, Role role, const char* name,
                  bool unknown_names);

// The act of a report written through `fd`, giving its file REPORTS. A
// `warning`, made while a file is converted, meets the names as the last
// act since the read resolved them.
WalkStop ReportAct(int fd, bool warning);
// The act of the document written through `fd`: its first write (`first`),
// which gives its file DOCUMENT, or the last flush.
WalkStop DocumentAct(int fd, bool first);

// The descriptor through which the run already writes the file `key` in the
// role `role`, `first` preferred among standard ones; -1 if none. A name for
// -o or -e that reaches it goes on in that stream.
int HeldDescriptor(const FileKey& key, Role role, int first);

// Records that the -e file `key` is written through `fd` from now on.
void HoldErrorFile(const FileKey& key, int fd);

// Reports leave standard error for an -e file: its file loses REPORTS
// unless a report went there.
void ReportsLeaveStandardError();

#endif  // TARVEX_DRIVER_GUARD_H
