// Runs the built tarvex as a user runs it.
#include "tests/program_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Sandbox::Sandbox() {
  std::string pattern = (fs::path(TARVEX_BINARY).parent_path() / "sandbox.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  work_ = root_ / "work";
  fs::create_directory(work_);
}

Sandbox::~Sandbox() { fs::remove_all(root_); }

std::string Sandbox::Create(const std::string& name, std::string_view text) {
  fs::path path = work_ / name;
  if (name.ends_with('/')) {
    fs::create_directories(path);
  } else {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  return path.string();
}

std::string Sandbox::Path(const std::string& name) const { return (work_ / name).string(); }

bool Sandbox::GiveTo(uid_t user) {
  if (geteuid() != 0) return false;
  if (chmod(root_.c_str(), 0755) != 0 || lchown(work_.c_str(), user, user) != 0) return false;
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    if (lchown(entry.path().c_str(), user, user) != 0) return false;
  }
  // Every folder above must let that user through.
  for (fs::path folder = root_; folder != folder.root_path(); folder = folder.parent_path()) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

std::map<std::string, std::string> Sandbox::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    if (!entry.is_symlink() && entry.is_regular_file()) {  // a link may loop
      files[entry.path().lexically_relative(work_).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

// What execv starts, with the arguments before tarvex's own: in a cross
// build the emulator, with the binary as its first argument.
#if defined(TARVEX_EMULATOR)
const std::vector<std::string> kLauncher = {TARVEX_EMULATOR, TARVEX_BINARY};
#else
const std::vector<std::string> kLauncher = {TARVEX_BINARY};
#endif

// The flags of an open of a standard stream's file by the shell.
int OpenFlags(Opening opening) {
  switch (opening) {
  case Opening::kAppend: return O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  case Opening::kEmpty: return O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  case Opening::kReadWrite: return O_RDWR | O_CREAT | O_CLOEXEC;
  }
  return -1;
}

// Reads `fd` to its end and closes it.
std::string ReadAll(int fd) {
  std::string text;
  char block[4096];
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(block, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

RunResult Sandbox::Run(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> copies = kLauncher;
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string& stdout_to = options.stdout_to;
  fs::path out_path = root_ / "stdout";
  fs::path err_path = root_ / "stderr";
  int pipe_fds[2] = {-1, -1};
  if (stdout_to == kClosedPipe) {
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    close(pipe_fds[0]);
  }
  if (stdout_to == kClosedFifo) {
    const std::string fifo = (root_ / "stdout-fifo").string();
    int reader = -1;
    if (mkfifo(fifo.c_str(), 0600) != 0 ||
        (reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0 ||
        (pipe_fds[1] = open(fifo.c_str(), O_WRONLY | O_CLOEXEC)) < 0) {
      throw std::runtime_error("fifo failed");
    }
    close(reader);
  }
  // The program writes into pipe_fds[1]; the test reads pipe_fds[0].
  if (stdout_to == kSocket && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe_fds) != 0) {
    throw std::runtime_error("socketpair failed");
  }

  // In a coverage build a run as another user cannot write the counts of
  // the build, nor the file its writer reports into: both go beside the
  // sandbox, the counts straight into a folder made here (with no folder to
  // make, which the run's umask may forbid), the reports into a file made
  // here.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (options.user == 0 || !std::string_view(*variable).starts_with("GCOV_")) {
      environment.push_back(*variable);
    }
  }
  if (options.user != 0) {
    const fs::path counts = root_ / "counts";
    const fs::path errors = counts / "errors";
    fs::create_directories(counts);
    std::ofstream{errors, std::ios::app};
    fs::permissions(counts, fs::perms::all);
    fs::permissions(errors, fs::perms::all);
    environment.push_back("GCOV_PREFIX=" + counts.string());
    environment.push_back("GCOV_PREFIX_STRIP=1000");
    environment.push_back("GCOV_ERROR_FILE=" + errors.string());
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only calls that are safe between fork and exec. The descriptors opened
    // here close on exec, so the program starts with just 0, 1 and 2.
    // An ignored signal would stay ignored across exec: set what a user's shell has.
    signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (chdir(work_.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = pipe_fds[1];
    if (stdout_to.empty()) {
      out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } else if (stdout_to == kClosed) {
      out = open("/dev/null", O_RDONLY | O_CLOEXEC);  // stands in until closed below
    } else if (stdout_to != kClosedPipe && stdout_to != kClosedFifo && stdout_to != kSocket) {
      out = open(stdout_to.c_str(), OpenFlags(options.stdout_opening), 0666);
    }
    int err = options.stderr_to.empty()
                  ? open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                  : open(options.stderr_to.c_str(), OpenFlags(options.stderr_opening), 0666);
    if (options.stderr_joined) err = out;
    if (options.stdout_mode != 0 && chmod(stdout_to.c_str(), options.stdout_mode) != 0) _exit(126);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (stdout_to == kClosed) close(1);
    if (options.stderr_closed) close(2);
    if (options.open_files > 0) {
      rlimit limit{options.open_files, options.open_files};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    if (options.file_size > 0) {
      rlimit limit{options.file_size, options.file_size};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.user != 0 &&
        (setgroups(0, nullptr) != 0 || setgid(options.user) != 0 || setuid(options.user) != 0)) {
      _exit(126);
    }
    if (options.umask) umask(*options.umask);
    alarm(options.time_limit);  // stays set across exec
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  int wait_status = 0;
  bool ended = false;
  if (options.while_running) {
    while (!options.while_running()) {
      pid_t waited = waitpid(pid, &wait_status, WNOHANG);
      if (waited < 0) throw std::runtime_error("waitpid failed");
      if ((ended = waited == pid)) break;
      usleep(1000);
    }
  }
  // Read before waiting: the program ends only once its output is taken.
  std::string socket_out = stdout_to == kSocket ? ReadAll(pipe_fds[0]) : std::string();
  if (!ended && waitpid(pid, &wait_status, 0) != pid) throw std::runtime_error("waitpid failed");
  RunResult result;
  result.out = stdout_to.empty() ? ReadFile(out_path) : socket_out;
  result.err = options.stderr_to.empty() ? ReadFile(err_path) : std::string();
  result.status = WIFEXITED(wait_status)     ? WEXITSTATUS(wait_status)
                  : WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status)
                                             : -1;
  return result;
}
