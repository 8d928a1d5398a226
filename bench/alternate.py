#!/usr/bin/env python3
"""Times commands taken in turn, run by run, so that a load that comes and goes
falls on each alike: ROUNDS rounds, each running every command once (the order
reversed every other round), then the fastest, the first quarter and the
middle time of each. Beside builds of tarvex, give it `cat` on the same file.
Usage: alternate.py ROUNDS NAME=COMMAND... (standard output goes to /dev/null)
Example: bench/alternate.py 40 'cat=cat F' 'new=build/release/tarvex -r -i F -o /dev/null'
"""
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 3 or not sys.argv[1].isdigit() or any("=" not in a for a in sys.argv[2:]):
        sys.exit(__doc__)
    rounds = int(sys.argv[1])
    commands = [(a.split("=", 1)[0], a.split("=", 1)[1].split()) for a in sys.argv[2:]]
    times = {name: [] for name, _ in commands}
    for r in range(rounds):
        for name, command in commands if r % 2 == 0 else reversed(commands):
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
            times[name].append((time.perf_counter() - start) * 1000)
    for name, _ in commands:
        t = sorted(times[name])
        print(f"{name:12} fastest {t[0]:8.2f} ms  first quarter {t[len(t) // 4]:8.2f} ms  "
              f"middle {statistics.median(t):8.2f} ms")


if __name__ == "__main__":
    main()
