#!/usr/bin/env python3
"""Prints the side-by-side table and the goals from Google Benchmark JSON files.

    bench/table.py build-bench/results/bench_checks.json build-bench/results/bench_capture.json

Figures are CPU time per call in microseconds (one thread each, so it is the wall time on an idle
core and stays honest on a busy machine); of repeated runs, the median. Names are
<Op>/<impl>/<W>x<H>[/<variant>]; others are ignored.
"""

import json
import re
import statistics
import sys

OPS = ["FindPoint", "CheckZone", "CompareImage", "FindHorizontalLine", "FindVerticalLine",
       "MeasureObject", "ConvertRgb", "ConvertYuy2"]
IMPLS = ["lumivex", "plain", "opencv", "libyuv", "floor"]
NAME = re.compile(r"^(%s)/(%s)/(\d+x\d+)(?:/(.+))?$" % ("|".join(OPS), "|".join(IMPLS)))
TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

# (title, numerator, denominator, comparison, goal). A side is (op, impl, variant or None for the
# row's own); the goal is met when numerator / denominator compares so with the goal.
GOALS = [
    ("FindPoint opencv/lumivex", ("FindPoint", "opencv"), ("FindPoint", "lumivex"), ">=", 6),
    ("CheckZone lumivex/floor", ("CheckZone", "lumivex"), ("CheckZone", "floor"), "<=", 2),
    ("CompareImage lumivex/floor", ("CompareImage", "lumivex"), ("CompareImage", "floor"), "<=",
     2),
    ("FindHorizontalLine opencv/lumivex", ("FindHorizontalLine", "opencv"),
     ("FindHorizontalLine", "lumivex"), ">=", 3),
    ("FindVerticalLine opencv/lumivex", ("FindVerticalLine", "opencv"),
     ("FindVerticalLine", "lumivex"), ">=", 3),
    ("MeasureObject/FindPoint lumivex", ("MeasureObject", "lumivex"),
     ("FindPoint", "lumivex", "N1"), "<=", 1.10),
    ("ConvertRgb lumivex/opencv", ("ConvertRgb", "lumivex"), ("ConvertRgb", "opencv"), "<=", 1.5),
    ("ConvertYuy2 lumivex/libyuv", ("ConvertYuy2", "lumivex"), ("ConvertYuy2", "libyuv"), "<=", 3),
]


def load(paths):
    """{(op, size, variant): {impl: microseconds or an error text}}. Repeated runs
    (--benchmark_repetitions) give their median: the aggregate when the program wrote one, else the
    median of the repetitions."""
    times = {}  # name: [microseconds per repetition]
    medians = {}
    errors = {}
    for path in paths:
        with open(path) as file:
            report = json.load(file)
        for run in report.get("benchmarks", []):
            name = run.get("run_name", run["name"])
            if not NAME.match(name):
                continue
            if run.get("error_occurred"):
                errors[name] = "error: " + run.get("error_message", "")
                continue
            value = run["cpu_time"] * TO_US[run.get("time_unit", "ns")]
            run_type = run.get("run_type", "iteration")
            if run_type == "iteration":
                times.setdefault(name, []).append(value)
            elif run_type == "aggregate" and run.get("aggregate_name") == "median":
                medians[name] = value
    rows = {}
    for name in set(times) | set(medians) | set(errors):
        op, impl, size, variant = NAME.match(name).groups()
        cell = rows.setdefault((op, size, variant or ""), {})
        if name in errors:
            cell[impl] = errors[name]
        elif name in medians:
            cell[impl] = medians[name]
        else:
            cell[impl] = statistics.median(times[name])
    return rows


def time_of(rows, op, impl, size, variant):
    """The figure, looked up with the row's variant, then without (one floor serves both N)."""
    for key in ((op, size, variant), (op, size, "")):
        if key in rows and impl in rows[key]:
            return rows[key][impl]
    return None


def text(value):
    if value is None:
        return "-"
    if isinstance(value, str):
        return "error"
    return "%.1f" % value


def shown(rows):
    """The rows to show: a row without variant whose operation and size have variants only lends
    its figures (the floor) to them."""
    varied = {(op, size) for op, size, variant in rows if variant}
    keys = [k for k in rows if k[2] or (k[0], k[1]) not in varied]
    return sorted(keys, key=order)


def order(key):
    op, size, variant = key
    width, height = (int(v) for v in size.split("x"))
    return (OPS.index(op), width * height, variant)


def when_and_where(paths):
    """The first program's start, the processors and the load it saw."""
    with open(paths[0]) as file:
        context = json.load(file).get("context", {})
    load_avg = " ".join("%.1f" % v for v in context.get("load_avg", []))
    return "run %s on %s x %s MHz CPUs, load average %s" % (
        context.get("date", "?"), context.get("num_cpus", "?"), context.get("mhz_per_cpu", "?"),
        load_avg or "?")


def main(paths):
    rows = load(paths)
    if not rows:
        print("no figures found in " + ", ".join(paths))
        return 1
    print("CPU time per call, microseconds (%s)" % when_and_where(paths))
    header = "%-20s %-10s %-7s" % ("op", "size", "") + "".join("%11s" % i for i in IMPLS)
    print(header)
    print("-" * len(header))
    errors = []
    for key in shown(rows):
        op, size, variant = key
        cells = [time_of(rows, op, impl, size, variant) for impl in IMPLS]
        print("%-20s %-10s %-7s" % (op, size, variant) + "".join("%11s" % text(c) for c in cells))
        errors += ["%s/%s/%s%s: %s" % (op, impl, size, "/" + variant if variant else "", c)
                   for impl, c in zip(IMPLS, cells) if isinstance(c, str)]
    for error in errors:
        print(error)

    print()
    print("%-36s %-10s %-7s %8s  %-8s %s" % ("goal", "size", "", "ratio", "wanted", ""))
    met_all = True
    for title, top, bottom, comparison, goal in GOALS:
        keys = [k for k in shown(rows) if k[0] == top[0]]
        for op, size, variant in keys:
            a = time_of(rows, top[0], top[1], size, top[2] if len(top) > 2 else variant)
            b = time_of(rows, bottom[0], bottom[1], size, bottom[2] if len(bottom) > 2 else variant)
            wanted = "%s %g" % (comparison, goal)
            if not isinstance(a, float) or not isinstance(b, float) or b == 0:
                verdict, ratio = "no figure (peer not built or in error)", "-"
                met_all = False
            else:
                value = a / b
                met = value >= goal if comparison == ">=" else value <= goal
                met_all = met_all and met
                verdict, ratio = ("met" if met else "NOT MET"), "%.2f" % value
            print("%-36s %-10s %-7s %8s  %-8s %s" % (title, size, variant, ratio, wanted, verdict))
    print()
    print("every goal met" if met_all else "some goals not met")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
