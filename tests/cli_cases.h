// What the command-line tests share: a case (the files before the run, the
// arguments, what the run must print and leave) and Check, which runs one,
// with links made while the run reads a FIFO; and the texts of the document.
#ifndef TARVEX_TESTS_CLI_CASES_H
#define TARVEX_TESTS_CLI_CASES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/program_harness.h"
#include "tests/small_file.h"

namespace fs = std::filesystem;

// A file the case creates before the run, or expects afterwards. A name
// ending in "/" is a directory; a file with a link target is a link to it,
// or, made while the run reads a FIFO, that target moved to the name.
struct File {
  std::string name;
  std::string text;
  std::string link_to = {};
  bool symbolic = false;
  bool moved = false;  // as "mv link_to name" makes it
};

inline File HardLink(const std::string& name, const File& target) {
  return {name, target.text, target.name, false};
}
inline File SymbolicLink(const std::string& name, const File& target) {
  return {name, target.text, target.name, true};
}

// Rows name their fields, so that the output and the report read apart; an
// empty output or report is left out.
struct Case {
  std::string id;
  std::vector<File> files;  // created before the run
  std::vector<std::string> args;
  std::string out = {};
  std::string err = {};
  int status;
  // Files the run creates or changes, with their contents afterwards. Every
  // other file must be left as it was, and no file may appear besides these.
  std::vector<File> written = {};
  // How standard output and the limits are set; `out` is empty unless
  // standard output is captured.
  RunOptions options = {};
  // Links made while the run reads the FIFO "fifo.c", which then ends
  // empty: names that reach a file of the run only from an act after the
  // FIFO's open on.
  std::vector<File> made_while_reading_fifo = {};
};

// Makes the FIFO "fifo.c", and returns what the test does while the run
// goes on (RunOptions::while_running): once the run has opened the FIFO, it
// makes `links`, each in the place of whatever had its name (as "ln -f"
// or "mv" does), calls `made`, then ends the FIFO's text. Where the run ends
// without opening it, no link is made. A link that cannot be made (its
// target missing) is left out.
inline std::function<bool()> MakeLinksWhileReadingFifo(const std::vector<File>& links,
                                                       Sandbox& sandbox,
                                                       std::function<void()> made = {}) {
  const std::string fifo = sandbox.Path("fifo.c");
  // Open to the user the case may run as.
  if (mkfifo(fifo.c_str(), 0600) != 0 || chmod(fifo.c_str(), 0666) != 0)
    ADD_FAILURE() << "mkfifo failed";
  return [&links, &sandbox, fifo, made] {
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // fails until it is read
    if (fd < 0) return false;
    for (const File& link : links) {
      std::error_code error;
      if (link.moved) {
        fs::rename(sandbox.Path(link.link_to), sandbox.Path(link.name), error);
        continue;
      }
      fs::remove(sandbox.Path(link.name), error);
      if (link.symbolic) {
        fs::create_symlink(link.link_to, sandbox.Path(link.name), error);
      } else {
        fs::create_hard_link(sandbox.Path(link.link_to), sandbox.Path(link.name), error);
      }
    }
    if (made) made();
    close(fd);
    return true;
  };
}

// Runs the case and compares its streams, its status and every file.
inline void Check(const Case& c) {
  SCOPED_TRACE(c.id);
  Sandbox sandbox;
  std::map<std::string, std::string> expected;
  for (const File& file : c.files) {
    if (file.link_to.empty()) {
      sandbox.Create(file.name, file.text);
    } else if (file.symbolic) {
      fs::create_symlink(file.link_to, sandbox.Path(file.name));
      continue;  // the target stands for it
    } else {
      fs::create_hard_link(sandbox.Path(file.link_to), sandbox.Path(file.name));
    }
    if (!file.name.ends_with('/')) expected[file.name] = file.text;
  }
  for (const File& file : c.written) expected[file.name] = file.text;
  if (c.options.user != 0) {
    ASSERT_TRUE(sandbox.GiveTo(c.options.user));
  }

  RunOptions options = c.options;
  if (!c.made_while_reading_fifo.empty()) {
    options.while_running = MakeLinksWhileReadingFifo(c.made_while_reading_fifo, sandbox);
  }
  RunResult result = sandbox.Run(c.args, options);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(sandbox.Files(), expected);
}

// A user other than root, for a second run of a case where the suite runs
// as root, to whom access is granted by the files' modes alone; 0 where the
// suite runs as another user already, or that user cannot reach the
// sandbox.
inline uid_t OtherUser() {
  static const uid_t user = geteuid() == 0 && Sandbox().GiveTo(4242) ? 4242 : 0;
  return user;
}

// Checks the case, and again as OtherUser() where there is one.
inline void CheckAsEachUser(const Case& c) {
  Check(c);
  if (OtherUser() == 0) return;
  Case again = c;
  again.id += " as user " + std::to_string(OtherUser());
  again.options.user = OtherUser();
  Check(again);
}

// The prologue written out by hand in tests/golden/prologue/NAME.kesra; the
// README there says which flags give each.
inline std::string Prologue(const std::string& name = "fixed") {
  const std::string text = ReadFile(TARVEX_SOURCE_DIR "/tests/golden/prologue/" + name + ".kesra");
  if (text.empty()) ADD_FAILURE() << "no golden prologue " << name;
  return text;
}

inline std::string Heading(const std::string& name) {
  return "{ Times Bold \"+3p\" } @Font \"" + name + "\"\n@DP\n";
}

inline const std::string kPageBreak = "@NP\n\n";
inline const std::string kClosing = "@End @Text\n";

// Plain files that convert to themselves and end at line 2, column 0.
inline const File kA{"a.c", "int a;\n"};
inline const File kB{"b.c", "int b;\n"};
// A tab at the start of a line, and one after two characters.
inline const File kTab{"t.c", "\tx\n"};
inline const File kTab2{"t2.c", "ab\tc\n"};

inline const std::string kVersion = "tarvex Version 3.11 (December 1996)";
inline const std::string kUsage = "usage: tarvex C-files   or   tarvex -r Kesra-files";

#endif  // TARVEX_TESTS_CLI_CASES_H
