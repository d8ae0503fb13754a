#!/usr/bin/env bash
# The fault tests too slow for CI: posvia-find on a 2 GB sparse file, a 2 GB file of one line
# without a newline, /dev/zero and a FIFO, each with its time and peak memory; then the
# killed-save test many times over. Usage: scripts/fault-tests.sh [BUILD] [ROUNDS]
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-10}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
truncate -s 2G "$scratch/sparse.csv"
# Whole records only (35 bytes each), so the file stays valid UTF-8; none matches, so the
# memory is the scan's alone.
yes '135-001,서울,강남구,삼성동,' | tr -d '\n' | head -c $(((2 << 30) / 35 * 35)) \
    >"$scratch/oneline.csv"
mkfifo "$scratch/fifo.csv"
status=0
printf '%-28s %6s %9s %12s\n' "data file" exit seconds "peak RSS KB"
for data in "$scratch/sparse.csv" "$scratch/oneline.csv" /dev/zero "$scratch/fifo.csv"; do
    start=$(date +%s%N)
    /usr/bin/time -o "$scratch/rss" -f '%M' timeout 60 "$build/posvia-find" --data "$data" 역삼 \
        >/dev/null 2>&1
    code=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    rss=$(tail -1 "$scratch/rss")
    printf '%-28s %6s %9s %12s\n' "$(basename "$data")" "$code" "$((ms / 1000)).$((ms % 1000 / 100))" "$rss"
    if [ "$rss" -gt 65536 ] || [ "$ms" -gt 30000 ]; then
        status=1
    fi
done
for ((i = 1; i <= rounds; i++)); do
    "$build/test_crt" --gtest_filter='TextWriterFaults.AKilledSave*' | grep 'kills' || status=1
done
exit $status
