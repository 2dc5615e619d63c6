#!/usr/bin/python3
"""The restitution of the soft impact against the impact speed, as a PNG.

The ready experiment soft-viscous (two 1 kg balls, each a 400 N/m spring beside a 12 N*s/m
damper) at 50 speeds from 0.1 to 5 m/s, 8000 steps each, on every core; the restitution is the
speed of separation over the impact speed. Usage: restitution.py [PICTURE.png]
"""

import sys

import matplotlib

matplotlib.use("Agg")  # no display: the picture goes to a file
import matplotlib.pyplot as plt  # noqa: E402

import zunk2  # noqa: E402


def main():
    picture = sys.argv[1] if len(sys.argv) > 1 else "restitution.png"
    speeds = [round(0.1 * k, 1) for k in range(1, 51)]
    rows = zunk2.sweep([{"VX1": v} for v in speeds], preset="soft-viscous", steps=8000)
    failed = [row for row in rows if row["status"] != 0]
    if failed:
        sys.exit(f"{len(failed)} runs failed, the first: {failed[0]['message']}")
    restitution = [(r["VX2 [m/s]"] - r["VX1 [m/s]"]) / r["VX1"] for r in rows]

    figure, axes = plt.subplots(figsize=(6, 4))
    axes.plot(speeds, restitution, "o-")
    axes.set_xlabel("impact speed VX1 [m/s]")
    axes.set_ylabel("restitution")
    axes.set_ylim(0, 1)
    axes.set_title("soft-viscous: 400 N/m springs, 12 N·s/m dampers")
    figure.savefig(picture, dpi=100)
    for v, e in zip(speeds, restitution):
        print(f"{v:4} {e:.9f}")


if __name__ == "__main__":
    main()
