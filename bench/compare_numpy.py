#!/usr/bin/env python3
"""Times numpy on the type K conversion the thermocouple chain does (volts to microvolts, plus a
constant cold junction of 25 degC, the inverse functions), the way numpy code would write it:
np.select over the three ranges' np.polyval. With --bench it also runs bench_thermocoupleChain's
chain benchmarks and prints how many times faster the chain is.

    python3 bench/compare_numpy.py --bench build/default/bench/bench_thermocoupleChain
"""
import argparse
import json
import subprocess
import time

import numpy as np

SAMPLES = 1 << 20
JUNCTION_MICROVOLTS = 1000.2  # type K at 25 degC, near enough for timing

# Type K's inverse functions (ITS-90), ascending powers: below 0 uV, to 20644 uV, above.
INVERSE_K = [
    [0.0, 2.5173462e-02, -1.1662878e-06, -1.0833638e-09, -8.977354e-13, -3.7342377e-16,
     -8.6632643e-20, -1.0450598e-23, -5.1920577e-28],
    [0.0, 2.508355e-02, 7.860106e-08, -2.503131e-10, 8.31527e-14, -1.228034e-17, 9.804036e-22,
     -4.41303e-26, 1.057734e-30, -1.052755e-35],
    [-1.318058e02, 4.830222e-02, -1.646031e-06, 5.464731e-11, -9.650715e-16, 8.802193e-21,
     -3.11081e-26],
]
BOUNDS = [0.0, 20644.0]


def convert(volts):
    uv = volts * 1e6 + JUNCTION_MICROVOLTS
    return np.select(
        [uv <= BOUNDS[0], uv <= BOUNDS[1]],
        [np.polyval(INVERSE_K[0][::-1], uv), np.polyval(INVERSE_K[1][::-1], uv)],
        np.polyval(INVERSE_K[2][::-1], uv),
    )


def best_rate(volts, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        convert(volts)
        best = min(best, time.perf_counter() - start)
    return len(volts) / best / 1e6


def chain_rates(bench):
    out = subprocess.run(
        [bench, "--benchmark_filter=BM_Chain/", "--benchmark_format=json",
         "--benchmark_repetitions=5", "--benchmark_min_time=0.1"],
        check=True, capture_output=True, text=True).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            rates[b["run_name"]] = max(rates.get(b["run_name"], 0.0), b["items_per_second"] / 1e6)
    return rates


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="path of bench_thermocoupleChain, to compare with")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    rng = np.random.default_rng(7)
    data = {
        "random": rng.uniform(-0.0068, 0.0539, SAMPLES),
        "swept": np.linspace(-0.0068, 0.0539, SAMPLES),
    }
    rates = {name: best_rate(volts, args.runs) for name, volts in data.items()}
    for name, rate in rates.items():
        print(f"numpy {name:6s} {rate:9.1f} M samples/s")
    if args.bench:
        for name, rate in chain_rates(args.bench).items():
            kind = name.rsplit("/", 1)[-1]
            print(f"{name:14s} {rate:9.1f} M samples/s, {rate / rates[kind]:5.1f} x numpy")


if __name__ == "__main__":
    main()
