#!/usr/bin/python3
"""The Python module's pace, side by side with GNU parallel starting zunk2-batch.

The restitution study (soft-viscous, 8000 steps, speeds 0.1 ... 5 m/s) RUNS times: zunk2.sweep on
one worker and on every core, and parallel -j<cores> zunk2-batch --summary for the same runs;
then the cost of a history row into NumPy at NGraph = 1 (a run with its history against the same
run without). Prints runs per second, the ratios the module is held to, and the machine's load.
Usage: PYTHONPATH=BUILD/python python/bench/sweep.py BUILD [RUNS]   (a Release BUILD; 300 runs)
"""

import os
import subprocess
import sys
import tempfile
import time

import zunk2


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

    start = time.perf_counter()
    rows = zunk2.sweep(runs, **common)
    every = count / (time.perf_counter() - start)
    assert all(r["status"] == 0 for r in rows)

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
    print(f"zunk2.sweep, {cores:2} workers:    {every:8.1f} runs/s  "
          f"= {every / one / cores:.2f} x cores x one worker (at least 0.7)")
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
