#!/bin/sh
# posvia-data on a synthetic national-size pair of range files (about 400,000 lot and 600,000
# road records) as text, as CP949 text and as the .zip archive: wall time, throughput over the
# text read, and peak resident memory against its bound (the input's size plus 64 MB).
# Usage: bench/range-data.sh BUILD_DIR
set -eu

BUILD=$(cd "${1:-build}" && pwd)
DATA="$BUILD/posvia-data"
SYNTH="$BUILD/RangeDataSynth"
TIME=/usr/bin/time
[ -x "$TIME" ] || { echo "range-data.sh: $TIME is missing (make deps)" >&2; exit 1; }
[ -x "$DATA" ] && [ -x "$SYNTH" ] || { echo "range-data.sh: build $BUILD first" >&2; exit 1; }
command -v iconv >/dev/null || { echo "range-data.sh: iconv is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
"$SYNTH" "$tmp"
lots="$tmp/20261013_지번범위.txt"
roads="$tmp/20261013_도로명범위.txt"
zip="$tmp/areacd_rangeaddr_DB.zip"
iconv -f UTF-8 -t CP949 "$lots" >"$tmp/lots-cp949.txt"
iconv -f UTF-8 -t CP949 "$roads" >"$tmp/roads-cp949.txt"
text=$(($(stat -c %s "$lots") + $(stat -c %s "$roads")))

echo "posvia-data: $(wc -l <"$lots") + $(wc -l <"$roads") lines, $((text / 1000000)) MB of text;" \
    "load $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
printf '%-28s %8s %8s %10s %10s\n' case seconds MB/s "peak MB" "bound MB"
run() { # label input-bytes arguments...
    label=$1
    input=$2
    shift 2
    best=
    for _ in 1 2 3; do
        "$TIME" -f '%e %M' -o "$tmp/time" "$DATA" -o "$tmp/posvia.csv" "$@" 2>"$tmp/err" || {
            cat "$tmp/err" >&2
            exit 1
        }
        read -r seconds kb <"$tmp/time"
        if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then
            best=$seconds
            peak=$kb
        fi
    done
    awk -v l="$label" -v s="$best" -v t="$text" -v k="$peak" -v i="$input" 'BEGIN {
        printf "%-28s %8.2f %8.1f %10.1f %10.1f\n", l, s, t / 1e6 / s, k / 1024, i / 1048576 + 64 }'
}
run "UTF-8 text" "$text" "$lots" "$roads"
run "UTF-8 text, --english" "$text" --english "$lots" "$roads"
run "CP949 text" "$(($(stat -c %s "$tmp/lots-cp949.txt") + $(stat -c %s "$tmp/roads-cp949.txt")))" \
    "$tmp/lots-cp949.txt" "$tmp/roads-cp949.txt"
run "zip archive" "$(stat -c %s "$zip")" "$zip"
run "zip archive, --english" "$(stat -c %s "$zip")" --english "$zip"
echo "(best of 3; MB/s over the text the archive holds; the bound is the input's size + 64 MB)"
