// Runs the built tarvex as a user runs it: in a fresh directory, with real
// files, capturing standard output, standard error and the exit status.
#ifndef TARVEX_TESTS_PROGRAM_HARNESS_H
#define TARVEX_TESTS_PROGRAM_HARNESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string ReadFile(const std::filesystem::path& path);

// Standard output as a pipe whose reading end is already closed.
inline const std::string kClosedPipe = "|closed pipe";
// Standard output as a named FIFO whose reader has gone: opening it again
// by name would wait for a reader.
inline const std::string kClosedFifo = "|closed fifo";
// Standard output closed altogether.
inline const std::string kClosed = "|closed";
// Standard output as one end of a pair of sockets, captured from the other.
inline const std::string kSocket = "|socket";

// How the shell opens a file as a standard stream: ">>", ">" or "<>".
enum class Opening { kAppend, kEmpty, kReadWrite };

// What the run is started with besides its arguments.
struct RunOptions {
  // Empty: standard output is captured. Else kClosedPipe, kClosedFifo,
  // kClosed, kSocket (captured too), or a file (relative to the working directory, or
  // absolute) opened as `stdout_opening` says.
  std::string stdout_to = {};
  // Empty: standard error is captured. Else a file, as for stdout_to.
  std::string stderr_to = {};
  Opening stdout_opening = Opening::kAppend;
  Opening stderr_opening = Opening::kAppend;
  bool stderr_joined = false;  // 2>&1: standard error is standard output's open file
  rlim_t open_files = 0;       // 0: the limit the tests run with
  rlim_t file_size = 0;        // 0: unchanged
  unsigned time_limit = 0;     // seconds until SIGALRM ends the run; 0: none
  bool stderr_closed = false;
  bool ignore_sigpipe = false;  // a closed pipe then fails writes with EPIPE
  // Nonzero: the run is made by this user, once the streams are open (see
  // Sandbox::GiveTo), as a user's run is when the shell had more rights.
  uid_t user = 0;
  // Nonzero: the mode standard output's file gets once it is open, as a
  // shell with more rights opened it, whoever runs the suite.
  mode_t stdout_mode = 0;
  std::optional<mode_t> umask = {};  // the run's, set once the streams are open
  // Called again and again while the run goes on, until it returns true or
  // the run ends: what the test does meanwhile, in this process and its one
  // thread (an emulator may hang a child forked beside another thread).
  std::function<bool()> while_running = {};
};

struct RunResult {
  std::string out;  // empty unless captured
  std::string err;  // empty unless captured
  int status;       // the exit status, or 128 plus the signal that ended the process
};

// A fresh directory under the build tree, removed with everything in it.
// The program runs in its "work" subdirectory; its captured streams sit
// beside that, so they never show up among the files it sees.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Creates a file in the working directory; a name ending in "/" makes a
  // directory. Returns its absolute path.
  std::string Create(const std::string& name, std::string_view text = {});
  // The absolute path of a name in the working directory.
  std::string Path(const std::string& name) const;
  // Every regular file under the working directory, by relative name.
  std::map<std::string, std::string> Files() const;

  RunResult Run(const std::vector<std::string>& args, const RunOptions& options = {});

  // Makes the working directory and every file in it `user`'s, so that a
  // run as that user can use them; false where that user cannot reach the
  // sandbox (as under a folder only root may enter), or this process may
  // not give files away.
  bool GiveTo(uid_t user);

 private:
  std::filesystem::path root_;
  std::filesystem::path work_;
};

#endif  // TARVEX_TESTS_PROGRAM_HARNESS_H
