#!/usr/bin/env python3
"""Runs every benchmark of a Release build and prints one table:
benchmark, median, target (ms, or MB for memory), pass or fall short.

  table.py RELEASE_DIR

Google Benchmark programs (RELEASE_DIR/bench/*_bench) run with five
repetitions; the median CPU time is reported (the machine is shared, and CPU
time is what one core spends). Whole-project workloads run
`quibly-player run DIR --turbo --until-idle --state FILE` five times each; the
median of the state file's elapsedMs is reported and the final values are
checked against the folder's expect.json. Load rows time a run of one frame
of a project whose scripts never start, less the same for an empty project
(run in turn with it, 15 times each for the two smaller rows), and the memory
row is that run's peak resident size.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 5
LOAD_RUNS = 15  # the load rows: short process runs, see project_rows

# Targets in milliseconds (memory in MB). In-memory forms of a workload share its target.
TARGETS = {
    "project count": 50, "BM_MillionChangeCounter": 50, "BM_MillionChangeBy": 50,
    "project arithmetic": 150,
    "project sieve": 10,
    "project text": 20,
    "project recursion": 5,
    "project actors": 15,
    "load 2000 blocks": 3, "load 20000 blocks": 30, "load 200000 blocks": 300,
    "load 20000 same-named actors": 500,
    "memory after load (MB)": 40,
    "BM_Frame200Sprites": 8, "frame (200 costumed actors)": 8,
    "BM_Physics300ClonesPiled": 16, "BM_Physics300ClonesSpread": 16, "BM_TwoHundredTilePlacements": 2,
}


def google_benchmarks(release):
    rows = []
    folder = os.path.join(release, "bench")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.endswith("_bench") or not os.access(path, os.X_OK):
            continue
        out = subprocess.run([path, "--benchmark_format=json", "--benchmark_repetitions=%d" % RUNS,
                              "--benchmark_report_aggregates_only=true"],
                             capture_output=True, text=True)
        if out.returncode != 0:
            rows.append((name, None, None, "failed: " + (out.stderr.strip().splitlines() or ["?"])[-1]))
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
        for b in json.loads(out.stdout)["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            base = b["run_name"].split("/repeats:")[0].split("/iterations:")[0]
            note = b.get("error_message", "")
            rows.append((base, b["cpu_time"] * scale[b["time_unit"]], TARGETS.get(base), note))
    return rows


def player(release):
    path = os.path.join(release, "tools", "quibly-player")
    if not os.access(path, os.X_OK):
        return None
    out = subprocess.run([path, "run", "--help"], capture_output=True, text=True)
    return path if "--state" in out.stdout + out.stderr else None


def lookup(state, key):
    """"stage.NAME" is a stage variable, "actors.N.KEY" a field of the N-th actor."""
    parts = key.split(".")
    if parts[0] == "stage":
        return state["stage"]["variables"].get(parts[1])
    if parts[0] == "actors":
        return state["actors"][int(parts[1])].get(parts[2])
    return state.get(key)


def same(expected, actual):
    if isinstance(expected, (int, float)) and isinstance(actual, (int, float)) and not isinstance(actual, bool):
        return abs(expected - actual) <= 1e-9 * max(1.0, abs(expected))
    return expected == actual


def run_project(exe, folder, extra):
    with tempfile.TemporaryDirectory() as tmp:
        state_path = os.path.join(tmp, "state.json")
        start = time.perf_counter()
        proc = subprocess.Popen([exe, "run", folder, "--quiet", "--state", state_path] + extra,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        _, err = proc.communicate()
        wall = (time.perf_counter() - start) * 1000
        if proc.returncode != 0:
            raise RuntimeError(err.strip().splitlines()[-1] if err.strip() else "exit %d" % proc.returncode)
        with open(state_path) as f:
            return json.load(f), wall


def peak_rss_mb(exe, folder):
    """Peak resident size of a one-frame run, from the kernel's account of the child."""
    with tempfile.TemporaryDirectory() as tmp:
        pid = os.fork()
        if pid == 0:
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 1)
            os.dup2(devnull, 2)
            os.execv(exe, [exe, "run", folder, "--quiet", "--frames", "1", "--state", os.path.join(tmp, "s.json")])
        _, status, usage = os.wait4(pid, 0)
        return usage.ru_maxrss / 1024.0 if status == 0 else None


def project_rows(exe, release):
    rows = []
    projects = os.path.join(HERE, "projects")
    for name in ("count", "arithmetic", "sieve", "text", "recursion", "actors"):
        folder = os.path.join(projects, name)
        with open(os.path.join(folder, "expect.json")) as f:
            expect = json.load(f)
        label = "project " + name
        try:
            times, note = [], ""
            for _ in range(RUNS):
                state, _ = run_project(exe, folder, ["--turbo", "--until-idle"])
                times.append(state["elapsedMs"])
                wrong = [k for k, v in expect.items() if not same(v, lookup(state, k))]
                if wrong:
                    note = "wrong final values: " + ", ".join(
                        "%s=%r" % (k, str(lookup(state, k))[:40]) for k in wrong)
                if not state.get("idle", False):
                    note = "did not become idle"
            rows.append((label, statistics.median(times), TARGETS.get(label), note))
        except (RuntimeError, KeyError, IndexError, ValueError) as e:
            rows.append((label, None, TARGETS.get(label), "failed: %s" % e))

    # Load: generated into the build folder (too large to keep in the repository).
    generated = os.path.join(release, "bench-projects")
    subprocess.run([sys.executable, os.path.join(projects, "generate.py"), "--load", generated], check=True)
    empty = os.path.join(generated, "empty")
    os.makedirs(empty, exist_ok=True)
    with open(os.path.join(empty, "index.json"), "w") as f:
        json.dump({"project": {"projectName": "empty", "background": {}}}, f)
    try:
        def one_frame(folder):
            return run_project(exe, folder, ["--frames", "1"])[1]
        # A whole process run moves by several milliseconds from run to run on
        # a shared machine, as much as the smallest row: the rows and the empty
        # project are run in turn, LOAD_RUNS times each, so that both medians
        # see the same moments.
        for n in (2000, 20000, 200000):
            label = "load %d blocks" % n
            folder = os.path.join(generated, "load-%d" % n)
            times, empties = [], []
            for _ in range(LOAD_RUNS if n < 200000 else RUNS):
                empties.append(one_frame(empty))
                times.append(one_frame(folder))
            floor = statistics.median(empties)
            rows.append((label, max(0.0, statistics.median(times) - floor), TARGETS.get(label),
                         "process run less an empty project's (%.1f ms), %d runs each, in turn" % (floor, len(times))))
        # Names made unique: 20000 actors of one name, and 20000 costumes of one name on one of them.
        label = "load 20000 same-named actors"
        times = [one_frame(os.path.join(generated, "load-same-names-20000")) for _ in range(RUNS)]
        floor = statistics.median([one_frame(empty) for _ in range(RUNS)])
        rows.append((label, max(0.0, statistics.median(times) - floor), TARGETS.get(label),
                     "process run less an empty project's (%.1f ms), %d runs" % (floor, RUNS)))
        rss = peak_rss_mb(exe, os.path.join(generated, "load-20000"))
        rows.append(("memory after load (MB)", rss, TARGETS["memory after load (MB)"],
                     "peak resident size, 20000 blocks"))
    except RuntimeError as e:
        rows.append(("load", None, None, "failed: %s" % e))
    return rows


def verdict(value, target, note):
    if note.startswith("failed") or note.startswith("wrong") or note.startswith("did not"):
        return "FAIL"
    if value is None or target is None:
        return "-"
    return "pass" if value <= target else "falls short"


def shown(value, name):
    """Milliseconds as ms, or as us or ns when small; megabytes as they are."""
    if value is None:
        return "-"
    if "(MB)" in name:
        return "%.1f MB" % value
    if value < 0.001:
        return "%.1f ns" % (value * 1e6)
    if value < 1:
        return "%.2f us" % (value * 1e3)
    return "%.2f ms" % value


def main(argv):
    release = argv[0] if argv else os.path.join(HERE, "..", "build", "release")
    rows = google_benchmarks(release)
    exe = player(release)
    if exe:
        rows += project_rows(exe, release)
    else:
        rows.append(("whole-project timings", None, None, "quibly-player has no 'run --state' yet"))
    width = max(len(r[0]) for r in rows)
    print("%-*s  %12s  %8s  %-11s  %s" % (width, "benchmark", "median", "target", "result", "note"))
    failed = False
    for name, value, target, note in rows:
        v = verdict(value, target, note)
        failed |= v == "FAIL"
        print("%-*s  %12s  %8s  %-11s  %s" % (width, name, shown(value, name), "-" if target is None else "%g" % target,
                                             v, note))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
