#!/usr/bin/env python3
"""Where a build's and a test run's processor time goes.

  scripts/costs.py build <build dir> [--cpu SECONDS] [--top N]
      The ten (N) costliest steps, targets and link or generation steps of
      the last build, from the folder's .ninja_log. Times there are wall
      times, inflated alike by a loaded machine: given the build's measured
      processor seconds (e.g. /usr/bin/time's user + system of a clean
      build), --cpu scales every figure to its share of them.
  scripts/costs.py tests <build dir> [-j N] [-R REGEX] [-E REGEX] [--out FILE] [--top N]
      Runs every CTest entry (or those matching -R, less those matching
      -E) N at a time, each
      under /usr/bin/time with test.sh's sanitizer options, in ctest's own
      order (costliest first), and prints the costliest entries, the sum per
      program and the schedule's length on 2 cores. --out keeps one line per
      entry (name, passed, user, system, wall) for comparing two runs.

Processor seconds, unlike wall time, hold roughly on a shared machine.
"""
import argparse
import collections
import concurrent.futures
import heapq
import json
import os
import re
import subprocess
import sys
import time


def build_costs(args):
    last = {}
    with open(os.path.join(args.dir, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, out, digest = line.rstrip("\n").split("\t")
            last[out] = (int(start), int(end), digest)
    # A step with several outputs appears once per output.
    steps = {}
    for out, key in last.items():
        steps.setdefault(key, []).append(out)
    total = sum((end - start) / 1000 for start, end, _ in steps)
    scale = args.cpu / total if args.cpu else 1.0
    unit = "CPU-s" if args.cpu else "step-s"
    root = os.path.abspath(args.dir) + "/"
    rows = [((end - start) / 1000 * scale, outs[0].replace(root, "")) for (start, end, _), outs in steps.items()]
    print(f"{len(rows)} steps, {total * scale:.0f} {unit}")
    print(f"-- costliest steps ({unit})")
    for cost, out in sorted(rows, reverse=True)[: args.top]:
        print(f"{cost:8.1f}  {out}")
    targets = collections.Counter()
    for cost, out in rows:
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
        targets[m.group(1) if m else out] += cost
    print(f"-- costliest targets ({unit}, compiles and their link)")
    for name, cost in targets.most_common(args.top):
        print(f"{cost:8.1f}  {name}")
    others = [(cost, out) for cost, out in rows if not out.endswith((".o", ".pch", ".gch"))]
    print(f"-- costliest links and generation steps ({unit})")
    for cost, out in sorted(others, reverse=True)[: args.top]:
        print(f"{cost:8.1f}  {out}")


def test_costs(args):
    listing = subprocess.run(["ctest", "--test-dir", args.dir, "--show-only=json-v1"] + (["-R", args.R] if args.R else [])
                             + (["-E", args.E] if args.E else []),
                             capture_output=True, text=True, check=True).stdout
    entries = []
    for order, test in enumerate(json.loads(listing)["tests"]):
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        entries.append((-float(props.get("COST", 0)), order, test["name"], test["command"], props))
    entries.sort()
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1"

    def run(entry):
        _, _, name, command, props = entry
        begun = time.monotonic()
        r = subprocess.run(["/usr/bin/time", "-f", "mv-cpu %U %S"] + command, cwd=props.get("WORKING_DIRECTORY", args.dir),
                           env=env, capture_output=True, text=True, timeout=float(props.get("TIMEOUT", 1500)) + 60)
        found = re.findall(r"mv-cpu ([0-9.]+) ([0-9.]+)", r.stderr)
        user, system = (float(found[-1][0]), float(found[-1][1])) if found else (0.0, 0.0)
        patterns = props.get("PASS_REGULAR_EXPRESSION")
        if patterns:
            passed = any(re.search(p, r.stdout + r.stderr) for p in patterns)
        else:
            passed = r.returncode == 0
        return name, passed, user, system, time.monotonic() - begun

    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        results = list(pool.map(run, entries))
    if args.out:
        with open(args.out, "w") as f:
            for name, passed, user, system, wall in results:
                f.write(f"{name}\t{int(passed)}\t{user:.2f}\t{system:.2f}\t{wall:.1f}\n")
    user = sum(r[2] for r in results)
    system = sum(r[3] for r in results)
    failed = [r[0] for r in results if not r[1]]
    print(f"{len(results)} entries, {len(failed)} failed, {user:.0f} s user + {system:.0f} s system")
    for name in failed:
        print(f"  failed: {name}")
    print("-- costliest entries (user, system)")
    for name, _, u, s, _ in sorted(results, key=lambda r: -(r[2] + r[3]))[: args.top]:
        print(f"{u:8.1f} {s:7.1f}  {name}")
    programs = collections.Counter()
    for name, _, u, s, _ in results:
        programs[name.split(".")[0]] += u + s
    print("-- per program (CPU-s)")
    for name, cost in programs.most_common(args.top):
        print(f"{cost:8.1f}  {name}")
    # ctest's order on two cores, each entry its measured processor time:
    # a tail far above the even share is one long entry started late.
    cores = [0.0, 0.0]
    for name, _, u, s, _ in results:
        heapq.heappush(cores, heapq.heappop(cores) + u + s)
    print(f"2-core schedule in ctest's order: {max(cores):.0f} s against an even share of {(user + system) / 2:.0f} s")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="what", required=True)
    b = sub.add_parser("build")
    b.add_argument("dir")
    b.add_argument("--cpu", type=float, default=0.0)
    b.add_argument("--top", type=int, default=10)
    t = sub.add_parser("tests")
    t.add_argument("dir")
    t.add_argument("-j", type=int, default=4)
    t.add_argument("-R", default="")
    t.add_argument("-E", default="")
    t.add_argument("--out", default="")
    t.add_argument("--top", type=int, default=10)
    args = parser.parse_args()
    if args.what == "build":
        build_costs(args)
        return 0
    return test_costs(args)


if __name__ == "__main__":
    sys.exit(main())
