#!/bin/sh
# posvia-find against rg -F and grep -F, as whole processes with their output read from a pipe,
# on the national data and on that data 100 times over: wall time and peak resident memory.
# Usage: bench/search.sh BUILD_DIR
set -eu

BUILD=$(cd "${1:-build}" && pwd)
FIND="$BUILD/posvia-find"
DATA="$BUILD/posvia.csv"
RUNS=${RUNS:-20}
TIME=/usr/bin/time
for tool in hyperfine rg grep awk iconv; do
    command -v "$tool" >/dev/null || { echo "search.sh: $tool is missing (make deps)" >&2; exit 1; }
done
[ -x "$TIME" ] || { echo "search.sh: $TIME is missing (make deps)" >&2; exit 1; }
[ -x "$FIND" ] && [ -f "$DATA" ] || { echo "search.sh: build $BUILD first" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
BIG="$tmp/posvia100.csv"
i=0
while [ $i -lt 100 ]; do
    cat "$DATA"
    i=$((i + 1))
done >"$BIG"

# Peak resident memory in MB of one run, its output read from a pipe.
rss() {
    "$TIME" -f %M -o "$tmp/rss" "$@" 2>/dev/null | cat >/dev/null || true
    tail -n 1 "$tmp/rss" | awk '{ printf "%.1f", $1 / 1024 }'
}

# Output goes to a pipe that is read: grep stops at the first match when it writes to /dev/null.
# A query that matches nothing ends each tool with status 1, hence -i.
# A CP949 file is searched by rg through its decoder and by grep for the query's CP949 bytes.
measure() { # label query file [cp949]
    rgopt="-F"
    printf '%s\n' "$2" >"$tmp/query"
    if [ "${4:-}" = cp949 ]; then
        rgopt="-E euc-kr -F"
        printf '%s\n' "$2" | iconv -f UTF-8 -t CP949 >"$tmp/query"
    fi
    if ! hyperfine -N -i --style none --warmup 3 --runs "$RUNS" --output=pipe \
        --export-csv "$tmp/run.csv" \
        "$FIND --data $3 $2" "rg $rgopt $2 $3" "grep -F -f $tmp/query $3" >/dev/null 2>"$tmp/err"; then
        cat "$tmp/err" >&2
        exit 1
    fi
    noisy=""
    grep -q outliers "$tmp/err" && noisy=" (noisy)"
    rows=$("$FIND" --data "$3" "$2" 2>/dev/null | wc -l)
    # shellcheck disable=SC2086
    mem="$(rss "$FIND" --data "$3" "$2") $(rss rg $rgopt "$2" "$3") $(rss grep -F -f "$tmp/query" "$3")"
    # Median and minimum in milliseconds, in the order of the commands.
    awk -F, -v label="$1 ($rows rows)$noisy" -v mem="$mem" '
        NR > 1 { med[NR - 1] = $4 * 1000; min[NR - 1] = $7 * 1000 }
        END {
            split(mem, m, " ")
            printf "%6.1f %6.1f %6.1f %6.1f %6.1f %6.1f %6.2f %6.2f %7s %6s %6s  %s\n",
                med[1], min[1], med[2], min[2], med[3], min[3], med[1] / med[2], med[1] / med[3],
                m[1], m[2], m[3], label
        }' "$tmp/run.csv"
}

echo "posvia-find against rg -F and grep -F: wall time of $RUNS runs in ms (median, minimum),"
echo "ratios of the medians, peak resident memory in MB; output read from a pipe"
echo "national data: $(wc -l <"$DATA") lines, $(wc -c <"$DATA") bytes; 100-fold: $(wc -c <"$BIG") bytes"
printf "%13s %13s %13s %13s %22s  %s\n" "find" "rg" "grep-F" "find/rg grep" "RSS find rg grep" case
measure "national 역삼" 역삼 "$DATA"
measure "national 동" 동 "$DATA"
measure "national 1" 1 "$DATA"
measure "national 없는동네" 없는동네 "$DATA"
iconv -f UTF-8 -t CP949 "$DATA" >"$tmp/posvia-cp949.csv"
measure "national CP949 역삼" 역삼 "$tmp/posvia-cp949.csv" cp949
measure "national CP949 동" 동 "$tmp/posvia-cp949.csv" cp949
measure "national CP949 1" 1 "$tmp/posvia-cp949.csv" cp949
measure "100-fold 역삼" 역삼 "$BIG"
measure "100-fold 동" 동 "$BIG"
# One line of 256 MB holding the query every few bytes and no line end: memory must stay flat.
awk 'BEGIN { s = "135-001,서울,강남구,역삼동,"; while (length(s) < 1048576) s = s s
    for (i = 0; i < 256; ++i) printf "%s", s }' >"$tmp/long.csv"
echo "one line of $(wc -c <"$tmp/long.csv") bytes: posvia-find $(rss "$FIND" --data "$tmp/long.csv" 역삼) MB"
echo "aims: find/rg at most 0.5 on the national data (UTF-8 and CP949, against rg -E euc-kr)"
echo "and on the 100-fold 역삼, at most 1.0 on the 100-fold 동; posvia-find under 16 MB everywhere"

# Inside one process: how the time of a request splits between the scan and the list view.
if [ -x "$BUILD/SearchPhases" ]; then
    echo
    "$BUILD/SearchPhases" "$DATA" 동 10
fi
