#!/bin/sh
# One fuzz target for the test run: its seeds, then a fixed number of mutations from a fixed
# random seed, so that a run finds the same inputs on every machine and a failure repeats.
# New inputs go to a scratch folder that starts empty; the seeds stay as they were written.
# A target whose every input goes through a file (the preferences store), or whose every run plays
# frames of the game, takes fewer mutations (RUNS, default 20000).
# Usage: run_seeded.sh TARGET SEEDS SCRATCH ARTIFACT_PREFIX [RUNS]
target="$1"; seeds="$2"; scratch="$3"; prefix="$4"; runs="${5:-20000}"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
ASAN_OPTIONS=detect_leaks=1 exec "$target" -seed=1 -runs="$runs" -max_total_time=60 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$prefix" "$scratch" "$seeds"
