#!/usr/bin/python3
"""The polynomial fit beside numpy.polyfit on the same data.

Runs bench_polynomialFit for its data, its coefficients and its timings (TEDS refit sizes: N = terms
+ 10 points, order = terms + 5, 2 to 30 terms), fits the same points with numpy.polyfit at degree
min(order, 25) (the fit uses at most 26 columns), and prints both times and the largest difference
of the two fitted functions on a dense grid, as a fraction of the span of y.

    /usr/bin/python3 bench/compare_polyfit_numpy.py [build/default/bench/bench_polynomialFit]

Needs python3-numpy (a comparison, not a dependency of the build).
"""
import json
import subprocess
import sys
import timeit
import warnings

import numpy as np

GRID_POINTS = 2001


def module_times(program):
    out = subprocess.run([program, "--benchmark_filter=BM_polynomialFit/", "--benchmark_format=json",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            terms = int(entry["run_name"].split("/")[1])
            times[terms] = entry["real_time"]  # microseconds
    return times


def numpy_time(x, y, degree):
    count = 500
    return min(timeit.repeat(lambda: np.polyfit(x, y, degree), number=count, repeat=5)) / count * 1e6


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/default/bench/bench_polynomialFit"
    warnings.simplefilter("ignore", np.RankWarning)
    cases = json.loads(subprocess.run([program, "--data"], check=True, capture_output=True, text=True).stdout)
    times = module_times(program)
    print(f"{'terms':>5} {'points':>6} {'order':>5} {'module us':>10} {'numpy us':>9} {'ratio':>6}"
          f" {'max |diff| / span':>18}")
    for case in cases:
        x = np.array(case["x"])
        y = np.array(case["y"])
        degree = min(case["order"], 25)
        ours = np.array(case["coefficients"][: degree + 1])
        theirs = np.polyfit(x, y, degree)
        grid = np.linspace(x.min(), x.max(), GRID_POINTS)
        # Both evaluated in extended precision, so that the difference is the fits' and not the
        # evaluation's.
        grid_l = grid.astype(np.longdouble)
        difference = np.max(np.abs(np.polyval(ours[::-1].astype(np.longdouble), grid_l)
                                   - np.polyval(theirs.astype(np.longdouble), grid_l)))
        span = y.max() - y.min()
        ours_us = times.get(case["terms"], float("nan"))
        numpy_us = numpy_time(x, y, degree)
        print(f"{case['terms']:>5} {len(x):>6} {case['order']:>5} {ours_us:>10.1f} {numpy_us:>9.1f}"
              f" {numpy_us / ours_us:>6.2f} {float(difference / span):>18.3g}")


if __name__ == "__main__":
    main()
