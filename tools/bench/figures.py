#!/usr/bin/env python3
"""Turns a Google Benchmark JSON file into one line per figure:

    <suite> <benchmark> <figure>=<value>

the time of each benchmark (real_time, in its own unit) and every counter it
reports, so that a whole run reads and diffs line by line."""

import json
import sys


def main():
    suite, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        data = json.load(f)
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
            "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
    for b in data.get("benchmarks", []):
        name = b["name"]
        if b.get("error_occurred"):
            print(f"{suite} {name} error={b.get('error_message', '?')!r}")
            continue
        print(f"{suite} {name} real_time_{b.get('time_unit', 'ns')}={b['real_time']:.4g}")
        for key, value in b.items():
            if key in skip or not isinstance(value, (int, float)):
                continue
            print(f"{suite} {name} {key}={value:.4g}")


if __name__ == "__main__":
    main()
