#!/usr/bin/python3
"""The Python module's pace, side by side with GNU parallel starting zunk2-batch.

The restitution study (soft-viscous, 8000 steps, speeds 0.1 ... 5 m/s) RUNS times: zunk2.sweep on
one worker and on N workers (N = 2, 4, 8 and every core), each beside N independent processes
of one worker started at once on the same runs, the most that N workers can get of the machine
under its load; parallel -j<cores> zunk2-batch --summary for the same runs; then the cost of a
history row into NumPy at NGraph = 1 (a run with its history against the same run without).
Prints runs per second, the ratios the module is held to, the processes' own ratios to hold them
against, and the machine's load.
Usage: PYTHONPATH=BUILD/python python/bench/sweep.py BUILD [RUNS]   (a Release BUILD; 300 runs)
"""

import os
import subprocess
import sys
import tempfile
import time

import zunk2

# A process of one worker: once imported it says so, then sweeps the runs on standard input.
ALONE = """
import ast, sys, zunk2
print(flush=True)
runs, common = ast.literal_eval(sys.stdin.read())
print(all(r["status"] == 0 for r in zunk2.sweep(runs, workers=1, **common)), flush=True)
"""


def processes(runs, n, common):
    """The runs shared among n processes of one worker, started together once every one has
    started up: their runs per second."""
    started = [subprocess.Popen([sys.executable, "-c", ALONE], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, text=True) for _ in range(n)]
    for p in started:
        p.stdout.readline()
    start = time.perf_counter()
    for k, p in enumerate(started):
        p.stdin.write(repr((runs[k::n], common)))
        p.stdin.close()
    assert all(p.stdout.readline() == "True\n" for p in started)
    rate = len(runs) / (time.perf_counter() - start)
    assert all(p.wait() == 0 for p in started)
    return rate


def main():
    build = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    batch = os.path.join(build, "zunk2-batch")
    cores = len(os.sched_getaffinity(0))
    speeds = [f"{0.1 * (k % 50 + 1):.1f}" for k in range(count)]
    runs = [{"VX1": float(v)} for v in speeds]
    common = dict(preset="soft-viscous", steps=8000)
    print(f"{count} runs of 8000 steps, {cores} cores, load average before: {os.getloadavg()}")

    # One worker on a sixth of the runs: its rate, not its patience, is what counts.
    alone = runs[: max(count // 6, cores)]
    start = time.perf_counter()
    rows = zunk2.sweep(alone, workers=1, **common)
    one = len(alone) / (time.perf_counter() - start)
    assert all(r["status"] == 0 for r in rows)

    # Threads against processes on the same share of the machine: what the threads lose beside
    # them is the module's, the rest is the machine's load.
    scaling = []
    for n in sorted({n for n in (2, 4, 8) if n < cores} | {cores}):
        share = runs if n == cores else runs[: max(count * n // cores, n)]
        load = os.getloadavg()[0]
        start = time.perf_counter()
        rows = zunk2.sweep(share, workers=n, **common)
        threads = len(share) / (time.perf_counter() - start)
        assert all(r["status"] == 0 for r in rows)
        scaling.append((n, load, threads, processes(share, n, common)))
    every = scaling[-1][2]

    with tempfile.TemporaryDirectory() as folder:
        summary = os.path.join(folder, "rows.csv")
        start = time.perf_counter()
        subprocess.run(["parallel", "--will-cite", "-q", f"-j{cores}", batch, "--preset",
                        "soft-viscous", "--steps", "8000", "--set", "VX1={}", "--summary", summary,
                        ":::", *speeds], check=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
        gnu = count / (time.perf_counter() - start)
        with open(summary) as file:
            assert sum(1 for _ in file) == count

    print(f"zunk2.sweep, 1 worker:      {one:8.1f} runs/s")
    for n, load, threads, alone in scaling:
        print(f"zunk2.sweep, {n:2} workers:    {threads:8.1f} runs/s  "
              f"= {threads / one / n:.2f} x N x one worker{' (at least 0.7)' if n == cores else ''};"
              f" {n} processes {alone:.1f} runs/s = {alone / one / n:.2f} x N; load {load:.1f}")
    print(f"parallel -j{cores} zunk2-batch: {gnu:8.1f} runs/s  "
          f"the sweep {every / gnu:.1f} times as fast (at least 4)")

    # A history row at every step: the cost over the same run that keeps only its last row.
    params = {"NGraph": 1}
    steps = 200000
    best = {True: float("inf"), False: float("inf")}
    for _ in range(5):
        for history in (True, False):
            start = time.perf_counter()
            r = zunk2.run("soft-viscous", params, steps, history=history)
            best[history] = min(best[history], time.perf_counter() - start)
            if history:
                rows = len(r.history["T [s]"])
    print(f"history into NumPy at NGraph = 1: {(best[True] - best[False]) / rows * 1e6:.3f} µs "
          f"a row (at most 0.5); load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
