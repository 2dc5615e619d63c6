"""Zunk2's experiments on the impact of two balls, run in this process as zunk2-batch runs them.

run() makes one run and hands back its status, messages, fields, time history (NumPy arrays)
and pictures; summary() its --summary row alone, as a dict; sweep() many runs on threads, the
GIL released; presets() the ready experiments.
"""

from ._zunk2 import Result, presets, run, sweep
from ._zunk2 import summary as _summary

__all__ = ["Result", "presets", "run", "summary", "sweep"]


def summary(preset=None, params=None, steps=None, answer="yes", reverse_at=(), accuracy=False):
    """The --summary row of one run as a dict keyed by --summary-header's names.

    With accuracy=True the dict also holds "accuracy": the run's Result.accuracy.

    A Python function, unlike the others, so that pickle sends it by name to process pools and
    dask workers.
    """
    return _summary(preset, params, steps, answer, reverse_at, accuracy)
