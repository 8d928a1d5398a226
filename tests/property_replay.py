#!/usr/bin/env python3
"""Runs the command lines of the property test again, outside the suite.

The lines come from the test itself:

    TARVEX_PROPERTY_DUMP=lines.jsonl build/dev/tarvex_test --gtest_filter='PropertyTest.*'

Each line runs as the test runs it: in a fresh folder with its files, its
redirections opened as the shell opens them, and its links made while the
run reads the FIFO "fifo.c".

    property_replay.py strace lines.jsonl TARVEX
        runs each line under strace and checks that no file is written from
        two offsets: every write into a regular file starts where the last
        write into that file ended, or appends, and no file the run wrote is
        emptied afterwards; that no file the run reads is written, nor read
        after the run wrote it; and that no run whose write failed ends with
        status 0. A file the shell opened twice (as in "> log 2>> log") is
        the shell's choice, and left out of the offsets.

    property_replay.py compare lines.jsonl OLD NEW
        runs each line with both binaries and sorts the lines whose standard
        output, standard error, status or files differ into classes, with an
        example of each.
"""

import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

def make_links(fifo, work, links, done):
    """Makes the links once the run has opened the FIFO, then ends its text;
    none where the run ends without opening it."""
    fd = -1
    while fd < 0 and not done.is_set():
        try:
            fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            time.sleep(0.001)
    if fd < 0:
        return  # the run ended without opening it
    for link in links:
        path = os.path.join(work, link["name"])
        if link.get("moved"):
            try:
                os.rename(os.path.join(work, link["link_to"]), path)
            except OSError:
                pass
            continue
        try:
            os.unlink(path)
        except OSError:
            pass
        try:
            if link["symbolic"]:
                os.symlink(link["link_to"], path)
            else:
                os.link(os.path.join(work, link["link_to"]), path, follow_symlinks=False)
        except OSError:
            pass
    os.close(fd)


def open_stream(root, work, stream, captured):
    how = stream["how"]
    path = os.path.join(root, captured) if how == "captured" else os.path.join(work, stream["file"])
    flags = {
        "captured": os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
        ">": os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
        ">>": os.O_WRONLY | os.O_CREAT | os.O_APPEND,
        "<>": os.O_RDWR | os.O_CREAT,
    }[how]
    return os.open(path, flags, 0o666)


def snapshot(root, work):
    files = {}
    for folder, dirs, names in os.walk(work):
        for name in dirs + names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, work)
            if os.path.islink(path):
                files[rel] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    files[rel] = f.read().decode("latin-1")
    for name in ("out.txt", "err.txt"):
        with open(os.path.join(root, name), "rb") as f:
            files["../" + name] = f.read().decode("latin-1")
    return files


def run(line, command, trace=None):
    """Runs `line` with `command` (a list) in a fresh folder; returns the
    status and every file afterwards, the captured streams as ../out.txt and
    ../err.txt."""
    root = tempfile.mkdtemp(prefix="replay.")
    work = os.path.join(root, "work")
    os.mkdir(work)
    try:
        for f in line["files"]:
            path = os.path.join(work, f["name"])
            if f["name"].endswith("/"):
                os.makedirs(path, exist_ok=True)
            elif not f["link_to"]:
                with open(path, "wb") as out:
                    out.write(f["text"].encode("latin-1"))
            elif f["symbolic"]:
                os.symlink(f["link_to"], path)
            else:
                os.link(os.path.join(work, f["link_to"]), path, follow_symlinks=False)
        for name in ("out.txt", "err.txt"):
            open(os.path.join(root, name), "wb").close()
        out = open_stream(root, work, line["out"], "out.txt")
        if line["err"]["how"] == "2>&1":
            err = out
        else:
            err = open_stream(root, work, line["err"], "err.txt")
        done = threading.Event()
        maker = None
        if line["links"]:
            fifo = os.path.join(work, "fifo.c")
            os.mkfifo(fifo, 0o600)
            maker = threading.Thread(target=make_links, args=(fifo, work, line["links"], done))
            maker.start()
        args = list(command) + line["args"]
        if trace:
            args = ["strace", "-f", "-v", "-qq", "-o", trace, "-e",
                    "trace=write,pwrite64,openat,lseek,ftruncate,fstat,newfstatat"] + args
        try:
            p = subprocess.run(args, cwd=work, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                               timeout=20)
            status = p.returncode
        except subprocess.TimeoutExpired:
            status = "timeout"
        done.set()
        if maker:
            maker.join()
        os.close(out)
        if err != out:
            os.close(err)
        return status, snapshot(root, work)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def shown(line):
    parts = []
    for f in line["files"]:
        if f["name"].endswith("/"):
            parts.append("mkdir " + f["name"])
        elif not f["link_to"]:
            parts.append("printf %s " + repr(f["text"]) + " > " + f["name"])
        else:
            parts.append(("ln -s " if f["symbolic"] else "ln ") + f["link_to"] + " " + f["name"])
    if line["links"]:
        parts.append("mkfifo fifo.c")
    cmd = "tarvex " + " ".join(line["args"])
    for fd, s in (("1", line["out"]), ("2", line["err"])):
        if s["how"] == "2>&1":
            cmd += " 2>&1"
        elif s["how"] != "captured":
            cmd += " " + fd + s["how"] + s["file"]
    parts.append(cmd)
    for link in line["links"]:
        how = "mv " if link.get("moved") else "ln -fs " if link["symbolic"] else "ln -f "
        parts.append("while it reads fifo.c: " + how + link["link_to"] + " " + link["name"])
    return "; ".join(parts)


# strace: every write into a regular file, by device and inode.
CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")
STAT = re.compile(r"st_dev=makedev\((\w+), (\w+)\), st_ino=(\d+), st_mode=S_IF(\w+)")


class Description:
    """An open file description: its file, where it writes, whether it appends."""

    def __init__(self, name, append, offset=0, reads=False):
        self.name = name
        self.append = append
        self.offset = offset
        self.reads = reads  # opened for reading only
        self.file = None  # (dev, ino) once an fstat shows it, if a regular file


def check_trace(line, trace):
    """The faults of one run's trace: writes from a second offset, files
    emptied after the run wrote them, files read and written; and whether a
    write failed."""
    faults = []
    shared = line["err"]["how"] == "2>&1"
    out = Description("standard output", line["out"]["how"] == ">>")
    err = out if shared else Description("standard error", line["err"]["how"] == ">>")
    fds = {1: out, 2: err}
    ends = {}  # file -> where the last write into it ended; None after an append
    shell_twice = set()  # files the shell opened twice
    read = set()  # files the run opened for reading
    writes = 0
    failed = False
    with open(trace) as f:
        for text in f:
            m = CALL.match(text)
            if not m:
                continue
            call, params, result = m.group(2), m.group(3), int(m.group(4))
            first = params.split(",", 1)[0]
            if call == "openat" and result >= 0:
                fds[result] = Description(params.split(",")[1].strip(),
                                          "O_APPEND" in params, 0, "O_RDONLY" in params)
            elif call in ("newfstatat", "fstat") and first.isdigit() and result == 0:
                d = fds.get(int(first))
                s = STAT.search(params)
                if d and s and s.group(4) == "REG":
                    d.file = (s.group(1) + ":" + s.group(2), s.group(3))
                    if d.reads and d.file in ends:
                        faults.append("%s read after the run wrote it" % d.name)
                    if d.reads:
                        read.add(d.file)
                    if out.file and err.file and out.file == err.file and out is not err:
                        shell_twice.add(out.file)
            elif call == "lseek" and result >= 0 and int(first) in fds:
                fds[int(first)].offset = result
            elif call == "ftruncate" and result == 0:
                d = fds.get(int(first))
                if d and d.file in ends:
                    faults.append("%s emptied after the run wrote it" % d.name)
            elif call in ("write", "pwrite64") and result < 0:
                failed = True
            elif call in ("write", "pwrite64") and result > 0:
                d = fds.get(int(first))
                if d is None or d.file is None:
                    continue
                writes += 1
                if d.file in read:
                    faults.append("%s written, a file the run read" % d.name)
                start = None if d.append else d.offset
                if call == "pwrite64":
                    start = int(params.rsplit(",", 1)[1])
                if (d.file not in shell_twice and d.file in ends and start is not None
                        and ends[d.file] is not None and start != ends[d.file]):
                    faults.append("%s written at %d, its last write ended at %d" %
                                  (d.name, start, ends[d.file]))
                if d.file in ends and start is not None and ends[d.file] is None \
                        and d.file not in shell_twice:
                    faults.append("%s written at %d after an append" % (d.name, start))
                ends[d.file] = None if start is None else start + result
                if call == "write" and not d.append:
                    d.offset += result
    return faults, writes, failed


def strace_all(lines, binary):
    counts = collections.Counter()
    problems = []

    def one(line):
        fd, trace = tempfile.mkstemp(suffix=".trace")
        os.close(fd)
        try:
            status, _ = run(line, [binary], trace)
            faults, writes, failed = check_trace(line, trace)
            if failed and status == 0:
                faults.append("status 0 after a failed write")
            counts["lines with a failed write"] += failed
            return line, status, faults, writes
        finally:
            os.unlink(trace)

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for line, status, faults, writes in pool.map(one, lines):
            counts["lines"] += 1
            counts["writes into regular files"] += writes
            counts["status %s" % status] += 1
            if faults:
                counts["lines with a fault"] += 1
                problems.append((line, faults))
    for key, value in sorted(counts.items()):
        print("%-28s %d" % (key, value))
    for line, faults in problems[:20]:
        print("line %d: %s\n    %s" % (line["number"], shown(line), "\n    ".join(faults)))
    return 1 if problems else 0


def inputs_named(args):
    inputs, i = [], 0
    while i < len(args):
        a = args[i]
        if not a.startswith("-"):
            inputs.append(a)
        elif len(a) >= 2 and a[1] in "ioepfsv":
            value = None
            if len(a) > 2:
                value = a[2:]
            elif i + 1 < len(args) and not args[i + 1].startswith("-"):
                i += 1
                value = args[i]
            if a[1] == "i" and value is not None:
                inputs.append(value)
        i += 1
    return inputs


def resolve(line, name):
    """The name of the file `name` reaches before the run, following the
    links the line makes first (to a name no file has yet, too), and the
    names of the standard streams to the files the shell opened; None for a
    folder or a device."""
    files = {f["name"]: f for f in line["files"]}
    for _ in range(8):
        if name in ("/dev/stdout", "/dev/fd/1") or (
                name in ("/dev/stderr", "/proc/self/fd/2") and line["err"]["how"] == "2>&1"):
            name = line["out"]["file"] if line["out"]["how"] != "captured" else "../out.txt"
        elif name in ("/dev/stderr", "/proc/self/fd/2"):
            name = line["err"]["file"] if line["err"]["how"] != "captured" else "../err.txt"
        f = files.get(name)
        if name.startswith("/dev/") or name.endswith("/") or (f and f["name"].endswith("/")):
            return None
        if f is None or not f["link_to"]:
            return name
        if not f["symbolic"]:
            return f["link_to"]  # hard links are made to files
        name = f["link_to"]
    return None


def inputs_changed(line, files):
    """The inputs the line names whose text the run changed, by the names as
    they are before the run (as they stay, on a line with no links made
    during the run): a file the shell makes or empties held nothing."""
    if line["links"]:
        return []
    start = {f["name"]: f["text"] for f in line["files"] if not f["link_to"]}
    emptied = {resolve(line, s["file"]) for s in (line["out"], line["err"]) if s["how"] == ">"}
    emptied.add("../out.txt")
    emptied.add("../err.txt")
    for stream in (line["out"], line["err"]):  # the shell makes a file that is not there
        made = resolve(line, stream["file"]) if stream["file"] else None
        if made and made not in start:
            emptied.add(made)
    changed = []
    for name in inputs_named(line["args"]):
        real = resolve(line, name)
        if real is None:
            continue
        before = "" if real in emptied else start.get(real)
        if files.get(real) != before:
            changed.append(name)
    return changed


def first_report(files):
    for name in sorted(files):
        for row in files[name].splitlines():
            if row.startswith("tarvex"):
                return re.sub(r"^tarvex[^:]*: ", "", row)
    return "none"


def kind(message):
    """A report with its names taken out."""
    message = re.sub(r"(input|output|error) file \S+", r"\1 file X", message)
    return re.sub(r"flag -\S+|option \S+$", "flag F", message)


def classify(line, old, new):
    """The class of a difference, and its detail."""
    (old_status, old_files), (new_status, new_files) = old, new
    differ = sorted(n for n in set(old_files) | set(new_files)
                    if old_files.get(n) != new_files.get(n))
    old_report, new_report = kind(first_report(old_files)), kind(first_report(new_files))
    detail = "status %s -> %s, report %r -> %r" % (old_status, new_status, old_report, new_report)
    made = [n for n in differ if n not in old_files and new_files.get(n) == ""]
    if inputs_changed(line, old_files) and not inputs_changed(line, new_files):
        return "old wrote an input the line names, new keeps it", detail
    if old_status == 1 and new_status == 0:
        return "old exits 1 with no report, new answers -V or -u with status 0", detail
    if old_report == "none" and new_report != "none":
        return "old exits 1 with no report, new reports the walk's first fault", detail
    if made and old_report == new_report:
        return "same refusal, new leaves the file of the refused open empty", detail
    if new_report.startswith(("input file X is the", "error file X is the")) and \
            old_report != new_report:
        return "new refuses an open for an input named further on, old a later fault", detail
    if new_report == "none" and old_report != "none":
        return "old reports, new exits 1 with no report", detail
    return "other", detail


def compare_all(lines, old, new):
    def one(line):
        return line, run(line, [old]), run(line, [new])

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(one, lines))
    classes = collections.defaultdict(list)
    for line, o, n in results:
        if o != n:
            group = "links made during the run" if line["links"] else "no links made during the run"
            name, detail = classify(line, o, n)
            classes[(group, name)].append((detail, line, o, n))
    print("%5d  the same" % sum(1 for _, o, n in results if o == n))
    for (group, name), items in sorted(classes.items()):
        print("%5d  %s: %s" % (len(items), group, name))
        for detail, count in collections.Counter(d for d, _, _, _ in items).most_common():
            print("         %4d  %s" % (count, detail))
        detail, line, (_, of), (_, nf) = items[0]
        print("       e.g. line %d: %s" % (line["number"], shown(line)))
        for file in sorted(set(of) | set(nf)):
            if of.get(file) != nf.get(file):
                print("         %s: old %r" % (file, of.get(file)))
                print("         %s  new %r" % (" " * len(file), nf.get(file)))
    return results


def main():
    mode, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        lines = [json.loads(text) for text in f]
    start = time.time()
    if mode == "strace":
        code = strace_all(lines, sys.argv[3])
    else:
        compare_all(lines, sys.argv[3], sys.argv[4])
        code = 0
    print("%.1f s" % (time.time() - start))
    sys.exit(code)


if __name__ == "__main__":
    main()
