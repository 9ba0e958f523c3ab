#!/usr/bin/env python3
"""Where the time of scripts/test goes, read from the build folders it leaves:
bench/ci_phases.py [ROOT] [--top N] [--steps LOG]

For build/ci (and build/fuzz where there is one): the compile and link steps (their number and
summed time, from ninja's log), the longest steps, and the serial tail: how long the build ran
one step at a time at its end, which more cores cannot shorten. For the tests of each folder: their summed time and
the slowest (from ctest's cost data). scripts/test itself prints the wall and CPU time of each
phase. With --steps, a log of CPU time per step (a compiler and linker launcher writing
"compile|link WALL USER SYS OUTPUT DIR" lines) adds the CPU time of compiling and linking.
"""
import argparse
import collections
import os


def ninja_steps(build):
    """(start, end, output) in seconds for every step of the last build, from .ninja_log."""
    path = os.path.join(build, ".ninja_log")
    steps = {}
    with open(path) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, output, _ = line.rstrip("\n").split("\t")
            steps[output] = (int(start) / 1000, int(end) / 1000, output)
    return sorted(steps.values())


def kind(build, output):
    if output.endswith(".o"):
        return "compile"
    if output.endswith(".a"):
        return "archive"
    try:
        with open(os.path.join(build, output), "rb") as f:
            if f.read(4) == b"\x7fELF":
                return "link"
    except OSError:
        pass
    return "other"


def serial_tail(steps):
    """Seconds at the end of the build during which at most one step ran."""
    if not steps:
        return 0.0
    end = max(e for _, e, _ in steps)
    events = sorted([(s, 1) for s, _, _ in steps] + [(e, -1) for _, e, _ in steps])
    running, last_parallel = 0, 0.0
    for t, d in events:
        if running >= 2:
            last_parallel = t
        running += d
    return end - last_parallel


def report_build(build, top):
    steps = ninja_steps(build)
    if not steps:
        return
    wall = max(e for _, e, _ in steps) - min(s for s, _, _ in steps)
    print(f"{build}: {len(steps)} steps in {wall:.0f} s")
    sums = collections.defaultdict(lambda: [0, 0.0])
    for s, e, out in steps:
        k = kind(build, out)
        sums[k][0] += 1
        sums[k][1] += e - s
    for k, (n, t) in sorted(sums.items()):
        print(f"  {k:8} {n:4} steps {t:8.0f} s summed")
    print(f"  serial tail: {serial_tail(steps):.0f} s")
    print(f"  longest steps:")
    for s, e, out in sorted(steps, key=lambda x: x[0] - x[1])[:top]:
        print(f"    {e - s:7.1f} s  {out}")


def report_tests(build, top):
    path = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
    if not os.path.exists(path):
        return
    costs = []
    with open(path) as data:
        for line in data:
            if line.startswith("---"):
                break
            name, _, cost = line.rsplit(" ", 2)
            costs.append((float(cost), name))
    costs.sort(reverse=True)
    print(f"{build} tests: {len(costs)} tests, {sum(c for c, _ in costs):.0f} s summed")
    for cost, name in costs[:top]:
        print(f"    {cost:7.1f} s  {name}")


def report_cpu(log, top):
    rows = collections.defaultdict(list)
    with open(log) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 5:
                continue
            k, _, user, system, out = parts[:5]
            folder = parts[5] if len(parts) > 5 else ""
            rows[(folder, k)].append((float(user) + float(system), out))
    for (folder, k), items in sorted(rows.items()):
        print(f"{folder or log} {k}: {len(items)} steps, {sum(c for c, _ in items):.0f} s CPU")
        for cpu, out in sorted(items, reverse=True)[:top]:
            print(f"    {cpu:7.1f} s CPU  {out}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--top", type=int, default=30)
    parser.add_argument("--steps")
    args = parser.parse_args()
    for name in ("ci", "fuzz"):
        build = os.path.join(args.root, "build", name)
        if os.path.exists(os.path.join(build, ".ninja_log")):
            report_build(build, args.top)
            report_tests(build, args.top)
    if args.steps:
        report_cpu(args.steps, args.top)


if __name__ == "__main__":
    main()
