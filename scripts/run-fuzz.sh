#!/usr/bin/env bash
# Runs every fuzz target at once for SECONDS each (CI: 60; by hand: hours), starting from the
# committed corpus; what a run adds stays in BUILD/fuzz-work. Prints the executions of each
# target and fails when one found a fault (its input is kept in BUILD/fuzz-work/TARGET/).
# Usage: scripts/run-fuzz.sh BUILD SECONDS [TARGET...]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds}
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$build"/Fuzz*; do
        targets+=("$(basename "$exe")")
    done
fi
work="$build/fuzz-work"
mkdir -p "$work"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t/corpus"
    seed="$source_dir/tests/fuzz/corpus/$t"
    [ -d "$seed" ] && cp -n "$seed"/* "$work/$t/corpus/" 2>/dev/null || true
    (cd "$work/$t" && exec "$build/$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$t/" corpus \
        >log 2>&1) &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        result=clean
    else
        result="FAULT (see $work/$t/log)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log" | tail -1)
    printf '%-16s %12s executions  %s\n' "$t" "${runs:-?}" "$result"
done
exit $status
