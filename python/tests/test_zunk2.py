"""zunk2 against zunk2-batch: the same runs, the same results, in one process and on threads."""

import csv
import io
import locale
import math
import os
import subprocess
import sys
import threading

import numpy as np
import pytest
from PIL import Image

import zunk2

BATCH = os.environ["ZUNK_BATCH"]
SOURCE = os.environ["ZUNK_SOURCE_DIR"]

# Runs that go every way a run can: through an impact, through a Reverse, to its buffer's end, a
# question answered No, an input that Start refuses, a parameter given as a text.
CASES = {
    "soft impact": dict(preset="soft-viscous", params={"VX1": 2}, steps=3000),
    "reversed": dict(params={"VY2": 2.5}, steps=900, reverse_at=(400, 400, 600)),
    "buffer full": dict(steps=1500),
    "answered no": dict(params={"q1": 1, "q2": 1, "q_exp": -5}, answer="no", steps=4000),
    "refused input": dict(params={"dt": "1,5"}, steps=10),
    "a text": dict(preset="oblique-friction", params={"Ks": "0.25", "Lorentz": 1}, steps=2500),
}


def batch_words(case):
    words = []
    if case.get("preset"):
        words += ["--preset", case["preset"]]
    for name, value in case.get("params", {}).items():
        words += ["--set", f"{name}={value}"]
    if case.get("steps") is not None:
        words += ["--steps", str(case["steps"])]
    words += ["--answer", case.get("answer", "yes")]
    for k in case.get("reverse_at", ()):
        words += ["--reverse-at", str(k)]
    return words


def summary_of(text, header):
    """A --summary row as the module gives it: numbers as floats, steps and status as ints."""
    names = next(csv.reader([header]))
    values = next(csv.reader([text]))
    row = {}
    for name, value in zip(names, values):
        if name == "message":
            row[name] = value
        elif name in ("steps", "status"):
            row[name] = int(value)
        elif value == "":
            row[name] = None
        else:
            try:
                row[name] = float(value)
            except ValueError:
                row[name] = value
    return row


def same_floats(a, b):
    """Equal bit for bit: 0 and -0 told apart."""
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and np.array_equal(a.view(np.uint64), b.view(np.uint64))


def same_row(a, b):
    return a.keys() == b.keys() and all(
        same_floats(a[k], b[k]) if isinstance(a[k], float) else a[k] == b[k] for k in a
    )


@pytest.fixture(scope="module")
def header():
    return subprocess.run([BATCH, "--summary-header"], check=True, capture_output=True,
                          text=True).stdout.rstrip("\n")


@pytest.fixture(scope="module")
def batch_runs(tmp_path_factory, header):
    """Each case as zunk2-batch runs it under LC_ALL=C, every output asked for."""
    runs = {}
    for name, case in CASES.items():
        folder = tmp_path_factory.mktemp(name.replace(" ", "-"))
        paths = {k: folder / f"{k}" for k in ("csv", "trajectory", "graph", "summary")}
        done = subprocess.run(
            [BATCH, *batch_words(case), "--print-fields", "--csv", paths["csv"],
             "--png-trajectory", paths["trajectory"], "--png-graph", paths["graph"],
             "--summary", paths["summary"]],
            capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"})
        with open(paths["csv"], newline="") as file:
            table = list(csv.reader(file))
        fields = {}
        for line in done.stdout.splitlines():
            key, _, text = line.partition("=")
            fields[key] = text
        runs[name] = dict(
            status=done.returncode, stderr=done.stderr, fields=fields,
            history={col: [float(row[k]) for row in table[1:]] for k, col in enumerate(table[0])},
            trajectory=np.asarray(Image.open(paths["trajectory"]).convert("RGB")),
            graph=np.asarray(Image.open(paths["graph"]).convert("RGB")),
            summary=summary_of(paths["summary"].read_text().rstrip("\n"), header))
    return runs


@pytest.fixture(params=["C.UTF-8", "ru_RU.UTF-8"])
def calling_locale(request, monkeypatch):
    """The calling process in either locale, as far as this system has it."""
    monkeypatch.setenv("LC_ALL", request.param)
    monkeypatch.setenv("LC_NUMERIC", request.param)
    saved = locale.setlocale(locale.LC_ALL)
    try:
        locale.setlocale(locale.LC_ALL, request.param)
    except locale.Error:
        pass  # the environment still says so, which is all zunk2-batch would read
    yield request.param
    locale.setlocale(locale.LC_ALL, saved)


@pytest.mark.parametrize("name", CASES)
def test_a_run_is_the_batch_run(name, batch_runs, calling_locale):
    expected = batch_runs[name]
    r = zunk2.run(**CASES[name], pictures=True)
    assert r.status == expected["status"]
    printed = "".join("Zunk2: " + m.replace("\r\n", "\n") + "\n" for m in r.messages)
    assert printed == expected["stderr"]
    assert r.fields == expected["fields"]
    assert list(r.history) == list(expected["history"])
    for column, values in expected["history"].items():
        assert same_floats(r.history[column], values), column
    assert np.array_equal(r.trajectory, expected["trajectory"])
    assert np.array_equal(r.graph, expected["graph"])
    assert same_row(r.summary, expected["summary"])
    assert same_row(zunk2.summary(**CASES[name]), expected["summary"])


def test_the_cases_end_as_they_are_meant_to(batch_runs):
    # Otherwise the table above would not go every way it says.
    statuses = {name: run["status"] for name, run in batch_runs.items()}
    assert statuses == {"soft impact": 0, "reversed": 0, "buffer full": 1, "answered no": 1,
                        "refused input": 1, "a text": 0}
    assert batch_runs["refused input"]["summary"]["steps"] == 0
    # The default experiment's trail buffer of 101 points is full at the redraw of step 981.
    assert batch_runs["buffer full"]["summary"]["steps"] == 981
    assert batch_runs["reversed"]["history"]["T [s]"][-1] < 900 * 5e-4


# Runs whose twins at dt/2 and dt/4 go every way they can: to the end, through Reverses, to the
# time of a run stopped early, beside a run that Start refuses, and one twin stopped by a graph
# interval that four times over does not fit its field.
ACCURACY_CASES = {
    "soft impact": dict(preset="soft-viscous"),
    **{name: CASES[name] for name in ("reversed", "buffer full", "refused input")},
    "a twin that stops": dict(params={"NGraph": 10000}, steps=160),
}


@pytest.fixture(scope="module")
def batch_accuracy(tmp_path_factory):
    """Each case's --accuracy file and its twins' stops, as zunk2-batch gives them under LC_ALL=C."""
    runs = {}
    for name, case in ACCURACY_CASES.items():
        path = tmp_path_factory.mktemp(name.replace(" ", "-")) / "accuracy.csv"
        done = subprocess.run([BATCH, *batch_words(case), "--accuracy", path],
                              capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"})
        with open(path, newline="") as file:
            table = list(csv.reader(file))
        stops = [line.removeprefix("zunk2-batch: ") for line in done.stderr.splitlines()
                 if line.startswith("zunk2-batch: the twin at")]
        runs[name] = dict(status=done.returncode, table=table, stops=stops)
    return runs


def printed_rows(accuracy):
    """The error, order and note of the module's estimate as --accuracy prints them: the error to
    three digits, the order to two decimals."""
    def printed(x, form):
        return "" if x is None else format(x, form)

    return [[printed(r["error"], ".3g"), printed(r["order"], ".2f"), r["note"]]
            for r in accuracy.values()]


@pytest.mark.parametrize("name", ACCURACY_CASES)
def test_the_accuracy_is_the_batch_accuracy(name, batch_accuracy, calling_locale):
    expected = batch_accuracy[name]
    r = zunk2.run(**ACCURACY_CASES[name], history=False, accuracy=True)
    assert r.status == expected["status"]
    assert expected["table"][0] == ["quantity", "value", "error", "order", "note"]
    rows = expected["table"][1:]
    assert list(r.accuracy) == [row[0] for row in rows]
    for (quantity, value, *_), got in zip(rows, r.accuracy.values()):
        assert same_floats(got["value"], float(value)), quantity
    assert printed_rows(r.accuracy) == [row[2:] for row in rows]
    assert list(r.accuracy_stops) == expected["stops"]


def test_the_accuracy_cases_go_the_ways_they_are_meant_to(batch_accuracy):
    # The run's own exit status is not the twins': 1 for the full buffer and the refused input only.
    assert {name: run["status"] for name, run in batch_accuracy.items()} == {
        "soft impact": 0, "reversed": 0, "buffer full": 1, "refused input": 1,
        "a twin that stops": 0}
    assert batch_accuracy["refused input"]["table"] == [["quantity", "value", "error", "order",
                                                         "note"]]
    assert batch_accuracy["a twin that stops"]["stops"] == [
        "the twin at dt/4 stopped after 0 of 640 ticks: NGraph × 4 = 40000 is above 32767"]
    notes = {row[4] for row in batch_accuracy["a twin that stops"]["table"][1:]}
    assert notes == {"twin-stopped"}
    assert batch_accuracy["buffer full"]["stops"] == []
    # The soft impact's speeds after it converge at first order, from the contact's end inside
    # a step.
    soft = {row[0]: row for row in batch_accuracy["soft impact"]["table"][1:]}
    for speed in ("VX1 [m/s]", "VX2 [m/s]"):
        assert soft[speed][4] == "" and float(soft[speed][3]) == pytest.approx(1, abs=0.1)


def test_the_accuracy_in_summaries_and_sweeps_is_the_runs():
    assert zunk2.run(steps=10).accuracy is None
    assert "accuracy" not in zunk2.summary(steps=10)
    runs = [{"VX1": 1}, {"VX1": 2, "nope": 1}, {"VX1": 3}]
    rows = zunk2.sweep(runs, workers=2, preset="soft-viscous", steps=2500, accuracy=True)
    assert rows[1]["status"] == 2 and rows[1]["accuracy"] is None
    for params, row in zip(runs[::2], rows[::2]):
        alone = zunk2.run("soft-viscous", params, 2500, history=False, accuracy=True)
        assert row["accuracy"] == alone.accuracy
        row.pop("accuracy")
        assert same_row(row, alone.summary)
    assert zunk2.summary("soft-viscous", runs[0], 2500, accuracy=True)["accuracy"] == \
        zunk2.run("soft-viscous", runs[0], 2500, accuracy=True).accuracy


def test_the_history_and_pictures_only_when_asked():
    r = zunk2.run(steps=10)
    assert r.trajectory is None and r.graph is None
    assert r.history["T [s]"].dtype == np.float64
    assert zunk2.run(steps=10, history=False).history is None
    assert r.summary == zunk2.run(steps=10, history=False).summary


def test_unknown_names_raise_value_error():
    for args in (dict(params={"VX9": 1}), dict(preset="no-such"), dict(params={"Lorentz": 2}),
                 dict(answer="maybe"), dict(steps=-1)):
        with pytest.raises(ValueError):
            zunk2.run(**args)
    with pytest.raises(ValueError, match="unknown control or name 'VX9'"):
        zunk2.summary(params={"VX9": 1})


def test_presets_are_the_batch_list():
    listed = subprocess.run([BATCH, "--list-presets"], check=True, capture_output=True,
                            text=True).stdout.splitlines()
    assert [f"{p}\t{title}" for p, title, _ in zunk2.presets()] == listed
    steps = dict((p, s) for p, _, s in zunk2.presets())
    assert zunk2.summary(preset="soft-viscous")["steps"] == steps["soft-viscous"]


def test_a_sweep_gives_the_single_runs_rows_in_input_order():
    runs = [{"VX1": round(0.3 * k, 1)} for k in range(1, 13)]
    runs.insert(5, {"VX1": 1, "nope": 2})
    runs.insert(9, {"dt": "abc"})
    rows = zunk2.sweep(runs, workers=4, preset="soft-viscous", steps=2500)
    assert len(rows) == len(runs)
    for params, row in zip(runs, rows):
        if "nope" in params:
            assert row["status"] == 2 and row["message"] == "unknown control or name 'nope'"
            assert row["steps"] == 0 and row["VX1"] is None
        else:
            assert same_row(row, zunk2.summary("soft-viscous", params, 2500))
    assert rows[9]["status"] == 1 and rows[9]["message"].startswith("Введите правильно данные")
    assert zunk2.sweep([], workers=3) == []
    with pytest.raises(ValueError):
        zunk2.sweep(runs, workers=0)


def test_different_experiments_on_many_threads_at_once_are_the_runs_made_alone():
    cases = list(CASES.values()) * 3
    alone = [zunk2.run(**case, pictures=True) for case in cases]
    together = [None] * len(cases)

    def run(k):
        together[k] = zunk2.run(**cases[k], pictures=True)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(len(cases))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for a, b in zip(alone, together):
        assert (a.status, a.messages, a.fields) == (b.status, b.messages, b.fields)
        assert all(same_floats(a.history[c], b.history[c]) for c in a.history)
        assert np.array_equal(a.trajectory, b.trajectory) and np.array_equal(a.graph, b.graph)
        assert same_row(a.summary, b.summary)


def test_python_runs_on_while_a_run_goes():
    done = threading.Event()
    thread = threading.Thread(target=lambda: (zunk2.run("soft-viscous", steps=40000), done.set()))
    thread.start()
    turns = 0
    while not done.is_set():
        turns += 1
    thread.join()
    # With the GIL held through the run this thread would get it back only at its end.
    assert turns > 10000


def test_a_local_cluster_of_two_processes_gives_the_same_rows():
    distributed = pytest.importorskip("distributed")
    runs = [{"VX1": v} for v in (0.5, 1, 2, 3, 4, 5)]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        futures = client.map(zunk2.summary, ["soft-viscous"] * len(runs), runs,
                             [2500] * len(runs))
        rows = client.gather(futures)
        workers = {w["id"] for w in client.scheduler_info()["workers"].values()}
    assert len(workers) == 2
    for row, expected in zip(rows, zunk2.sweep(runs, preset="soft-viscous", steps=2500)):
        assert same_row(row, expected)


def test_the_example_plots_the_restitution_of_the_damped_oscillator(tmp_path):
    picture = tmp_path / "restitution.png"
    done = subprocess.run(
        [sys.executable, os.path.join(SOURCE, "python/examples/restitution.py"), picture],
        check=True, capture_output=True, text=True)
    assert Image.open(picture).size == (600, 400)
    # Two springs k = 400 N/m in series and two dampers of 12 N·s/m on the reduced mass 0.5 kg:
    # k = 200 N/m, c = 6 N·s/m, ζ = c/(2√(kμ)) = 0.3. The contact, which never pulls, ends where
    # k·δ + c·δ' = 0, at tan(ωd·t*) = −2ζ√(1 − ζ²)/(1 − 2ζ²), and the restitution is −δ'(t*)/v0.
    zeta, omega = 0.3, math.sqrt(200 / 0.5)
    omega_d = omega * math.sqrt(1 - zeta * zeta)
    parting = (math.pi - math.atan(2 * zeta * math.sqrt(1 - zeta * zeta) / (1 - 2 * zeta * zeta))) \
        / omega_d
    restitution = math.exp(-zeta * omega * parting) * (
        zeta * omega / omega_d * math.sin(omega_d * parting) - math.cos(omega_d * parting))
    lines = [line.split() for line in io.StringIO(done.stdout)]
    assert [float(v) for v, _ in lines] == [round(0.1 * k, 1) for k in range(1, 51)]
    # The parting is found to within a step of 0.1 ms: about ζ·ω·dt of the restitution.
    for _, e in lines:
        assert float(e) == pytest.approx(restitution, abs=zeta * omega * 1e-4 * restitution)
