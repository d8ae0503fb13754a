#!/bin/sh
# The start to the first paint with a long history beside the program (1,000 to 100,000 lines),
# against the same start without a history, on Qt's offscreen platform.
# Usage: bench/history.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: history.sh BUILD_DIR}" && pwd) || exit 1
runs=${HISTORY_BENCH_RUNS:-7}
for exe in StartupTime posvia; do
    if [ ! -x "$build/$exe" ]; then
        echo "history.sh: $build/$exe is not built" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The one-copy socket and the kept scale go in folders of this run's own.
mkdir -p "$work/run" "$work/config"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen POSVIA_EXIT_AFTER_FIRST_PAINT=1

# Each program folder is its own program to the one-copy rule, so A and B never meet.
folder() {
    mkdir -p "$work/$1"
    cp "$build/posvia" "$build/posvia.csv" "$work/$1/"
}
folder none
status=0
for lines in 1000 10000 100000; do
    folder "h$lines"
    awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "역삼%d\n", i }' \
        >"$work/h$lines/posvialist.txt"
    echo "== $lines-line history: A with it, B without one"
    "$build/StartupTime" "$runs" "$work/h$lines/posvia" --vs "$work/none/posvia" || status=1
    echo
done
echo "aim: the 100000-line start under 1000 ms"
exit $status
