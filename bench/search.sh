#!/bin/sh
# The postal-code search from the shell against ripgrep and grep -F, as whole processes, on the
# national data and on that data repeated 100 times. Usage: bench/search.sh BUILD_DIR
set -eu

BUILD=$(cd "${1:-build}" && pwd)
FIND="$BUILD/posvia-find"
DATA="$BUILD/posvia.csv"
RUNS=${RUNS:-20}
for tool in hyperfine rg grep awk; do
    command -v "$tool" >/dev/null || { echo "search.sh: $tool is missing (make deps)" >&2; exit 1; }
done
[ -x "$FIND" ] && [ -f "$DATA" ] || { echo "search.sh: build $BUILD first" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
i=0
while [ $i -lt 100 ]; do
    cat "$DATA"
    i=$((i + 1))
done >"$tmp/posvia100.csv"

# Output goes to a pipe that is read: grep stops at the first match when it writes to /dev/null.
measure() { # label query file
    if ! hyperfine -N --style none --warmup 3 --runs "$RUNS" --output=pipe \
        --export-csv "$tmp/run.csv" \
        "$FIND --data $3 $2" "rg $2 $3" "grep -F $2 $3" >/dev/null 2>"$tmp/err"; then
        cat "$tmp/err" >&2
        exit 1
    fi
    noisy=""
    grep -q outliers "$tmp/err" && noisy=" (noisy)"
    # Medians in milliseconds, in the order of the commands.
    awk -F, -v label="$1$noisy" 'NR > 1 { m[NR - 1] = $4 * 1000 }
        END { printf "%11.1f %9.1f %9.1f %9.2f %9.2f  %s\n", m[1], m[2], m[3],
              m[1] / m[2], m[1] / m[3], label }' "$tmp/run.csv"
}

rows() { "$FIND" --data "$2" "$1" | wc -l; }
echo "posvia-find against rg and grep -F: median wall time of $RUNS runs, ms"
echo "national data: $(wc -l <"$DATA") lines, $(wc -c <"$DATA") bytes; 100-fold: $(wc -c <"$tmp/posvia100.csv") bytes"
printf "%11s %9s %9s %9s %9s  %s\n" posvia-find rg grep-F find/rg find/grep case
measure "national 역삼 ($(rows 역삼 "$DATA") rows)" 역삼 "$DATA"
measure "national 동 ($(rows 동 "$DATA") rows)" 동 "$DATA"
measure "100-fold 역삼 ($(rows 역삼 "$tmp/posvia100.csv") rows)" 역삼 "$tmp/posvia100.csv"
echo "aims: find/rg at most 1 on the national data, at most 4 on the 100-fold data"

# Inside one process: how the time of a request splits between the scan and the list view.
if [ -x "$BUILD/SearchPhases" ]; then
    echo
    "$BUILD/SearchPhases" "$DATA" 동 10
fi
