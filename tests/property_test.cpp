// A random run of command lines against the promise that the run loses no
// data: -o, -e, raw mode, -i, file parameters and the names of the standard
// streams, with standard output and error redirected into the run's files and
// links made and files moved while the run reads a FIFO, and a name that
// cannot be looked up (a loop of links). After each run: every file the line
// names as an input holds what it held; no file holds the document's text or
// a report of an input that, when they were written, reached that file; the
// status is 0 or 1, and 0 comes with no refusal; the document and the reports
// share a file only where the shell gave both streams that file; and no file
// grows without end.
//
// TARVEX_PROPERTY_SEED and TARVEX_PROPERTY_RUNS set the seed and the number
// of lines; line N is made from the seed plus N alone, so a failure is
// reproduced by its seed and number. TARVEX_PROPERTY_DUMP names a file that
// gets each line as a line of JSON, for tools that run the lines otherwise
// (under strace, against another build: tests/property_replay.py).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli_cases.h"
#include "tests/program_harness.h"

namespace {

// Where the shell points a standard stream: captured beside the working
// directory (kCaptured), or a file of the run opened as ">", ">>", "<>", or
// standard error joined to standard output ("2>&1").
enum class Redirect { kCaptured, kEmpty, kAppend, kReadWrite, kJoined };

struct Stream {
  Redirect how = Redirect::kCaptured;
  std::string file;  // relative to the working directory
};

// One random command line with its files, redirections and links.
struct Line {
  std::vector<File> files;  // made before the run; "sub/" a folder
  std::vector<std::string> args;
  Stream out;
  Stream err;
  std::vector<File> links;  // made while the run reads "fifo.c"
};

// The texts the files start with: w.c ends inside a string, so converting it
// makes a warning, a report the run makes with status 0.
const File kW{"w.c", "char *s = \"open;\nint y;\n"};
const std::vector<std::string> kStreamNames = {"/dev/stdout", "/dev/stderr", "/dev/fd/1",
                                               "/proc/self/fd/2"};

// The captured streams, beside the working directory, where the run's
// names cannot reach them but through the standard streams.
const std::string kCapturedOut = "../out.txt";
const std::string kCapturedErr = "../err.txt";

// No run writes this much; one that does would not end (an input read as it
// is written), and fails.
const rlim_t kFileSizeLimit = 1 << 20;

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Makes a random line from a seed.
class Maker {
 public:
  explicit Maker(std::uint64_t seed) : rng_(seed) {}

  Line Make() {
    Line line;
    MakeFiles(line);
    bool raw = Chance(25);
    if (raw) line.args.push_back("-r");
    int count = Between(1, 7);
    for (int i = 0; i < count; ++i) AddArgument(line, raw);
    line.out = MakeStream(false);
    line.err = MakeStream(true);
    if (fifo_used_) {
      for (int n = Between(1, 2); n > 0; --n) line.links.push_back(MakeLink());
    }
    return line;
  }

 private:
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Between(0, static_cast<int>(from.size()) - 1))];
  }

  void MakeFiles(Line& line) {
    for (const File& file : {kA, kB, kW}) {
      if (Chance(90)) line.files.push_back(file);
    }
    if (Chance(50)) line.files.push_back({"out.k", "old out\n"});
    if (Chance(50)) line.files.push_back({"log", "old log\n"});
    line.files.push_back({"sub/", ""});
    std::vector<std::string> targets = {"new.k"};
    for (const File& file : line.files) {
      if (!file.name.ends_with('/')) targets.push_back(file.name);
    }
    if (Chance(40)) line.files.push_back({"l1", "", Pick(targets), true});
    if (targets.size() > 1 && Chance(40)) {
      targets.erase(targets.begin());  // a hard link needs its target
      line.files.push_back({"h1", "", Pick(targets), false});
    }
    // A name that cannot be looked up, which may then name any file.
    if (Chance(10)) line.files.push_back({"loop", "", "loop", true});
  }

  // A name the line gives an input: mostly the sources, at times a file the
  // run may write, a stream's name, or the FIFO, which is named only once
  // (a second open would wait for ever), and never as the value of a bare
  // -o or -e (an open for writing would wait too).
  std::string InputName(const Line& line) {
    bool after_bare = !line.args.empty() && (line.args.back() == "-o" || line.args.back() == "-e");
    if (!fifo_used_ && !after_bare && Chance(20)) {
      fifo_used_ = true;
      return "fifo.c";
    }
    if (Chance(5)) return Pick(kStreamNames);
    return Pick(std::vector<std::string>{"a.c", "b.c", "w.c", "l1", "h1", "out.k", "log", "gone.c",
                                         "sub", "loop"});
  }

  // A name for -o or -e: never the FIFO, whose open for writing would wait.
  std::string WrittenName() {
    if (Chance(25)) return Pick(kStreamNames);
    if (Chance(3)) return "/dev/full";  // takes no report, no document
    return Pick(std::vector<std::string>{"out.k", "log", "log2", "new.k", "a.c", "b.c", "w.c", "l1",
                                         "h1", "sub"});
  }

  // `flag` with `value` as one argument or as two.
  void AddFlag(Line& line, const std::string& flag, const std::string& value) {
    if (Chance(20)) {
      line.args.push_back(flag + value);
    } else {
      line.args.push_back(flag);
      line.args.push_back(value);
    }
  }

  void AddArgument(Line& line, bool raw) {
    int roll = Between(1, 100);
    if (roll <= (raw ? 10 : 30)) {
      line.args.push_back(InputName(line));
    } else if (roll <= (raw ? 40 : 40)) {
      AddFlag(line, "-i", InputName(line));
    } else if (roll <= 60) {
      AddFlag(line, "-o", WrittenName());
    } else if (roll <= 85) {
      AddFlag(line, "-e", WrittenName());
    } else {
      // Flags that stop the walk or take no file, and flags left without a
      // value, which then take none: the next argument stays what it is.
      line.args.push_back(
          Pick(std::vector<std::string>{"-n", "-V", "-u", "-x", "-r", "-o", "-e", "-i"}));
    }
  }

  Stream MakeStream(bool error) {
    if (Chance(40)) return {};
    if (error && Chance(20)) return {Redirect::kJoined, ""};
    Redirect how =
        Pick(std::vector<Redirect>{Redirect::kEmpty, Redirect::kAppend, Redirect::kReadWrite});
    return {how, Pick(std::vector<std::string>{"out.k", "log", "log2", "a.c", "b.c", "w.c", "l1",
                                               "h1", "new.k"})};
  }

  // A link made during the run, over any name but the FIFO's, to a file of
  // the run, to a name no file has yet, or (symbolic) to a stream's name;
  // or a file of the run moved over such a name.
  File MakeLink() {
    std::string name = Pick(
        std::vector<std::string>{"out.k", "log", "log2", "new.k", "a.c", "b.c", "w.c", "l1", "h1"});
    std::vector<std::string> targets = {"a.c", "b.c", "w.c", "out.k", "log", "new.k"};
    bool moved = Chance(20);
    bool symbolic = !moved && Chance(50);
    if (symbolic) targets.insert(targets.end(), kStreamNames.begin(), kStreamNames.end());
    std::string target;
    do {
      target = Pick(targets);
    } while (target == name);
    return {name, "", target, symbolic, moved};
  }

  std::mt19937_64 rng_;
  bool fifo_used_ = false;
};

// The line as a shell runs it, for the report of a failure.
std::string Shown(const Line& line) {
  std::string shown;
  for (const File& file : line.files) {
    if (file.name.ends_with('/')) {
      shown += "mkdir " + file.name + "; ";
    } else if (file.link_to.empty()) {
      shown += "printf %s '" + file.text + "' > " + file.name + "; ";
    } else {
      shown +=
          std::string(file.symbolic ? "ln -s " : "ln ") + file.link_to + " " + file.name + "; ";
    }
  }
  if (!line.links.empty()) shown += "mkfifo fifo.c; ";
  shown += "tarvex";
  for (const std::string& arg : line.args) shown += " " + arg;
  auto redirect = [&](const Stream& stream, const std::string& fd) {
    switch (stream.how) {
    case Redirect::kCaptured: break;
    case Redirect::kEmpty: shown += " " + fd + ">" + stream.file; break;
    case Redirect::kAppend: shown += " " + fd + ">>" + stream.file; break;
    case Redirect::kReadWrite: shown += " " + fd + "<>" + stream.file; break;
    case Redirect::kJoined: shown += " 2>&1"; break;
    }
  };
  redirect(line.out, "1");
  redirect(line.err, "2");
  for (const File& link : line.links) {
    shown += std::string("; while it reads fifo.c: ") +
             (link.moved      ? "mv "
              : link.symbolic ? "ln -fs "
                              : "ln -f ") +
             link.link_to + " " + link.name;
  }
  return shown;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// The line as one line of JSON.
std::string Json(std::uint64_t seed, std::uint64_t number, const Line& line) {
  auto list = [](const std::vector<File>& files) {
    std::string text = "[";
    for (const File& file : files) {
      if (text.size() > 1) text += ", ";
      text += "{\"name\": " + Quoted(file.name) + ", \"text\": " + Quoted(file.text) +
              ", \"link_to\": " + Quoted(file.link_to) +
              ", \"symbolic\": " + (file.symbolic ? "true" : "false") +
              ", \"moved\": " + (file.moved ? "true" : "false") + "}";
    }
    return text + "]";
  };
  auto stream = [](const Stream& s) {
    const char* kHow[] = {"captured", ">", ">>", "<>", "2>&1"};
    return "{\"how\": \"" + std::string(kHow[static_cast<int>(s.how)]) +
           "\", \"file\": " + Quoted(s.file) + "}";
  };
  std::string args = "[";
  for (const std::string& arg : line.args) {
    if (args.size() > 1) args += ", ";
    args += Quoted(arg);
  }
  args += "]";
  return "{\"seed\": " + std::to_string(seed) + ", \"number\": " + std::to_string(number) +
         ", \"files\": " + list(line.files) + ", \"args\": " + args +
         ", \"out\": " + stream(line.out) + ", \"err\": " + stream(line.err) +
         ", \"links\": " + list(line.links) + "}";
}

// The inputs `args` names, by the value rule: each argument that is no flag
// and no flag's value, and each value of -i, attached or the next argument
// where that does not begin with "-". Written out here apart from the
// program's own, so that a fault there does not hide from the check.
// Each comes with the place of its argument.
std::vector<std::pair<std::size_t, std::string>> InputsNamed(const std::vector<std::string>& args) {
  const std::string kTakesValue = "ioepfsv";
  std::vector<std::pair<std::size_t, std::string>> inputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      inputs.push_back({i, arg});
    } else if (arg.size() >= 2 && kTakesValue.find(arg[1]) != std::string::npos) {
      std::optional<std::string> value;
      if (arg.size() > 2) {
        value = arg.substr(2);
      } else if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
        value = args[++i];
      }
      if (arg[1] == 'i' && value) inputs.push_back({i, *value});
    }
  }
  return inputs;
}

struct FileId {
  dev_t dev;
  ino_t ino;
  bool operator==(const FileId&) const = default;
};

// A file an input names, held open so that it can be read whatever names
// it loses, with the text it must keep.
struct Kept {
  FileId id;
  int fd;
  std::string text;  // what it held when it was first named
  bool exactly;      // it must hold that and nothing more
  std::string name;  // the input's name
};

std::string ReadDescriptor(int fd) {
  std::string text;
  char block[4096];
  ssize_t n;
  for (off_t at = 0; (n = pread(fd, block, sizeof block, at)) > 0; at += n) {
    text.append(block, static_cast<std::size_t>(n));
  }
  return text;
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// The run of one line, and what it must keep.
class Trial {
 public:
  Trial(const Line& line) : line_(line), inputs_(InputsNamed(line.args)) {}
  ~Trial() {
    for (const Kept& kept : kept_) close(kept.fd);
    for (int fd : shell_fds_) close(fd);
  }

  // Runs the line; returns what went wrong, or nothing.
  std::string Run() {
    MakeFiles();
    RunOptions options = Options();
    HoldShellFiles(options);
    KeepInputs(true);
    if (!line_.links.empty()) {
      options.while_running =
          MakeLinksWhileReadingFifo(line_.links, sandbox_, [&] { KeepInputs(false); });
    }
    RunResult result = sandbox_.Run(line_.args, options);
    return Judge(result);
  }

 private:
  void MakeFiles() {
    for (const File& file : line_.files) {
      if (file.link_to.empty()) {
        sandbox_.Create(file.name, file.text);
      } else if (file.symbolic) {
        fs::create_symlink(file.link_to, sandbox_.Path(file.name));
      } else {
        fs::create_hard_link(sandbox_.Path(file.link_to), sandbox_.Path(file.name));
      }
    }
  }

  RunOptions Options() const {
    RunOptions options;
    options.time_limit = 10;  // a run that waits for ever fails, by its signal
    options.file_size = kFileSizeLimit;
    auto place = [](const Stream& stream, const std::string& captured, std::string& to,
                    Opening& opening) {
      to = stream.how == Redirect::kCaptured ? captured : stream.file;
      opening = stream.how == Redirect::kAppend      ? Opening::kAppend
                : stream.how == Redirect::kReadWrite ? Opening::kReadWrite
                                                     : Opening::kEmpty;
    };
    place(line_.out, kCapturedOut, options.stdout_to, options.stdout_opening);
    place(line_.err, kCapturedErr, options.stderr_to, options.stderr_opening);
    options.stderr_joined = line_.err.how == Redirect::kJoined;
    return options;
  }

  // The path of the file the run's name `name` reaches, seen from here.
  // The names of the standard streams, also at the end of a chain of links,
  // are this process's own: they stand for the files the shell opened,
  // held open here, whatever names those files lose.
  std::string PathOf(const std::string& name) const {
    if (name == "/dev/stdout" || name == "/dev/fd/1") return HeldPath(0);
    if (name == "/dev/stderr" || name == "/proc/self/fd/2") return HeldPath(1);
    std::string path = sandbox_.Path(name);
    for (int hops = 0; hops < 8 && fs::is_symlink(path); ++hops) {
      std::string target = fs::read_symlink(path).string();
      if (target.starts_with('/')) return PathOf(target);
      path = sandbox_.Path(target);  // every link the line makes is in the working directory
    }
    return path;
  }

  std::string HeldPath(int stream) const {
    return "/proc/self/fd/" + std::to_string(shell_fds_[stream]);
  }

  // Holds open the files the shell gives standard output and error, made
  // as the shell makes them, before the run starts.
  void HoldShellFiles(const RunOptions& options) {
    const std::string* paths[2] = {&options.stdout_to, &options.stderr_to};
    if (options.stderr_joined) paths[1] = paths[0];
    for (int stream = 0; stream < 2; ++stream) {
      shell_fds_[stream] =
          open(sandbox_.Path(*paths[stream]).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
      shell_files_[stream] = IdOf(HeldPath(stream));
    }
  }

  // Whether the shell empties the file `id` before the run: ">" on it.
  bool EmptiedByShell(const FileId& id) const {
    const Stream* streams[2] = {&line_.out, &line_.err};
    for (int stream = 0; stream < 2; ++stream) {
      Redirect how = streams[stream]->how;
      if ((how == Redirect::kCaptured || how == Redirect::kEmpty) && shell_files_[stream] == id) {
        return true;
      }
    }
    return false;
  }

  // Holds open each file an input name reaches now, not held yet. Before
  // the run (`before`), it must keep exactly what it holds after the
  // shell's redirections. A file an input reaches only by a link made while
  // the run goes on must keep what it held then, and may gain what the run
  // had written into its buffers before (the document is written out at
  // the end), or a report through standard error (whose file the guard
  // compares with the inputs as they were named at the start); a file the
  // shell opened to be written over is not judged then.
  void KeepInputs(bool before) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [place, name] : inputs_) {
      std::optional<FileId> id = IdOf(PathOf(name));
      if (before) ids_before_[name] = id;
      if (!id || (!before && ShellMayOverwrite(*id))) continue;
      bool known = false;
      for (const Kept& kept : kept_) known = known || kept.id == *id;
      if (known) continue;
      int fd = open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) continue;
      std::string text = before && EmptiedByShell(*id) ? "" : ReadDescriptor(fd);
      kept_.push_back({*id, fd, text, before, name});
    }
  }

  // Whether the shell has the run write the file `id` from an offset that
  // may hold text: "<>", or two opens of one file as standard output and error.
  bool ShellMayOverwrite(const FileId& id) const {
    const Stream* streams[2] = {&line_.out, &line_.err};
    bool twice = shell_files_[0] == shell_files_[1] && line_.err.how != Redirect::kJoined;
    for (int stream = 0; stream < 2; ++stream) {
      if (shell_files_[stream] == id && (twice || streams[stream]->how == Redirect::kReadWrite)) {
        return true;
      }
    }
    return false;
  }

  // An input whose text, or a report about it, a file holds, with the input
  // being converted when that was written ("" before the first).
  struct Mention {
    std::string input;
    std::string during;
  };

  // The inputs whose text or reports `text` holds: the headings of the
  // document, the files the reports were made in, and "input file NAME is"
  // in a report.
  static std::vector<Mention> MentionsIn(const std::string& text) {
    std::vector<Mention> mentions;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string row = text.substr(at, end - at);
      at = end + 1;
      const std::string heading = "} @Font \"";
      std::size_t h = row.find(heading);
      if (row.starts_with("{ Times Bold") && h != std::string::npos && row.ends_with("\"")) {
        std::string name = row.substr(h + heading.size(), row.size() - h - heading.size() - 1);
        mentions.push_back({name, name});
      }
      if (!row.starts_with("tarvex")) continue;
      std::string during;
      if (row.starts_with("tarvex ") && row.size() > 7) {
        during = row.substr(7, row.find(' ', 7) - 7);  // "tarvex NAME LINE,COLUMN: "
        mentions.push_back({during, during});
      }
      const std::string input = ": input file ";
      std::size_t i = row.find(input);
      if (i != std::string::npos) {
        std::size_t from = i + input.size();
        mentions.push_back({row.substr(from, row.find(' ', from) - from), during});
      }
    }
    return mentions;
  }

  // The file the input `m.input` reached when the mention was written, where
  // that is known: before the links, if it was written while an input named
  // only before the FIFO was converted; else only where the name reaches the
  // same file before the run and after it (the links are made while the
  // run goes on, its acts on the FIFO among them).
  std::optional<FileId> IdWhenWritten(const Mention& m) const {
    std::optional<FileId> after = IdOf(PathOf(m.input));
    auto was = ids_before_.find(m.input);
    std::optional<FileId> before = was != ids_before_.end() ? was->second : std::nullopt;
    if (line_.links.empty()) return before ? before : after;  // or a file the run made
    std::optional<std::size_t> fifo;
    for (const auto& [place, input] : inputs_) {
      if (input == "fifo.c") fifo = place;
    }
    bool only_before_fifo = !m.during.empty() && m.during != "fifo.c";
    for (const auto& [place, input] : inputs_) {
      if (input == m.during && fifo && place > *fifo) only_before_fifo = false;
    }
    if (only_before_fifo) return before;
    return before == after ? before : std::nullopt;
  }

  std::string Judge(const RunResult& result) {
    std::string fault;
    if (result.status != 0 && result.status != 1) {
      fault += "status " + std::to_string(result.status) + "\n";
    }
    for (const Kept& kept : kept_) {
      std::string now = ReadDescriptor(kept.fd);
      bool whole = kept.exactly ? now == kept.text : now.starts_with(kept.text);
      if (!whole) {
        fault +=
            "input " + kept.name + " held " + Quoted(kept.text) + ", now " + Quoted(now) + "\n";
      }
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, text] : sandbox_.Files()) files.push_back({name, text});
    files.push_back({kCapturedOut, ReadFile(sandbox_.Path(kCapturedOut))});
    files.push_back({kCapturedErr, ReadFile(sandbox_.Path(kCapturedErr))});
    for (const auto& [name, text] : files) {
      std::optional<FileId> id = IdOf(sandbox_.Path(name));
      for (const Mention& m : MentionsIn(text)) {
        if (id && IdWhenWritten(m) == id) {
          fault += name + " holds the text or a report of " + m.input +
                   ", the input it is: " + Quoted(text) + "\n";
        }
      }
      if (text.size() >= kFileSizeLimit) fault += name + " grew to the file-size limit\n";
      if (result.status == 0 && HasRefusal(text)) {
        fault += "status 0, and " + name + " holds a refusal: " + Quoted(text) + "\n";
      }
      if (text.find("@SysInclude") != std::string::npos && HasReport(text) &&
          !JoinedByShell(sandbox_.Path(name))) {
        fault += name + " holds the document and a report: " + Quoted(text) + "\n";
      }
    }
    return fault;
  }

  static bool HasRefusal(const std::string& text) {
    for (const char* refusal :
         {" is the output file", " is the error file", "cannot open", "cannot write"}) {
      if (text.find(refusal) != std::string::npos) return true;
    }
    return false;
  }

  static bool HasReport(const std::string& text) {
    return text.starts_with("tarvex") || text.find("\ntarvex") != std::string::npos;
  }

  // Whether `path` is the file the shell gave both standard output and error.
  bool JoinedByShell(const std::string& path) const {
    return shell_files_[0] == shell_files_[1] && IdOf(path) == shell_files_[0];
  }

  const Line& line_;
  std::vector<std::pair<std::size_t, std::string>> inputs_;
  std::map<std::string, std::optional<FileId>> ids_before_;  // each input's file before the run
  Sandbox sandbox_;
  std::mutex lock_;
  std::vector<Kept> kept_;
  int shell_fds_[2] = {-1, -1};           // standard output's file and error's
  std::optional<FileId> shell_files_[2];  // the same files
};

// Under an emulator each run is slow, and a child forked beside another
// thread may hang there: fewer lines, one at a time.
#if defined(TARVEX_EMULATOR)
constexpr int kWorkers = 1;
constexpr std::size_t kRuns = 200;
#else
constexpr int kWorkers = 4;
constexpr std::size_t kRuns = 2000;
#endif

// The lines run kWorkers at a time, each in a sandbox of its own; the faults
// are reported in the order of the lines, the first ten of them.
TEST(PropertyTest, RandomLinesLoseNoData) {
  const std::uint64_t seed = EnvironmentNumber("TARVEX_PROPERTY_SEED", 37);
  const auto runs = static_cast<std::size_t>(EnvironmentNumber("TARVEX_PROPERTY_RUNS", kRuns));
  std::cout << "TARVEX_PROPERTY_SEED=" << seed << " TARVEX_PROPERTY_RUNS=" << runs << "\n";
  std::vector<Line> lines;
  for (std::size_t number = 0; number < runs; ++number) {
    lines.push_back(Maker(seed + number).Make());
  }
  if (const char* path = std::getenv("TARVEX_PROPERTY_DUMP")) {
    std::ofstream dump(path);
    for (std::size_t number = 0; number < runs; ++number) {
      dump << Json(seed, number, lines[number]) << "\n";
    }
  }
  std::atomic<std::size_t> next = 0;
  std::mutex lock;
  std::map<std::size_t, std::string> faults;
  auto work = [&] {
    for (std::size_t number; (number = next++) < runs;) {
      std::string fault = Trial(lines[number]).Run();
      std::lock_guard<std::mutex> hold(lock);
      if (!fault.empty()) faults[number] = fault;
    }
  };
  std::vector<std::thread> workers;
  for (int i = 1; i < kWorkers; ++i) workers.emplace_back(work);
  work();  // this thread is one of them, so that one worker is no thread
  for (std::thread& worker : workers) worker.join();
  int shown = 0;
  for (const auto& [number, fault] : faults) {
    if (++shown > 10) break;
    ADD_FAILURE() << "seed " << seed << ", line " << number << ": " << Shown(lines[number]) << "\n"
                  << fault;
  }
  EXPECT_EQ(faults.size(), 0u) << "lines that fail";
}

}  // namespace
