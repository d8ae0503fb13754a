#!/bin/sh
# The GUI benchmarks: the list view and the main dialog beside plain Qt widgets (offscreen),
# and the program's start to its first paint beside a bare Qt dialog (under Xvfb, a real X
# server, so the start includes connecting to a display). Usage: bench/gui.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: gui.sh BUILD_DIR}" && pwd) || exit 1
runs=${GUI_BENCH_RUNS:-7}
status=0

for exe in ListFillSortPaintQt SearchDialogQt StartupTime BareDialogQt posvia; do
    if [ ! -x "$build/$exe" ]; then
        echo "gui.sh: $build/$exe is not built" >&2
        exit 1
    fi
done

echo "== List view: fill, sort, paint (issue 4) =="
QT_QPA_PLATFORM=offscreen "$build/ListFillSortPaintQt" "$build/posvia.csv" "$runs" || status=1

echo
echo "== Main dialog: search and sort taps (issue 6) =="
QT_QPA_PLATFORM=offscreen "$build/SearchDialogQt" "$build/posvia.csv" "$runs" || status=1

echo
echo "== Start-up to the first paint (issue 6) =="
# The one-copy socket goes in a runtime folder of this run's own.
runtime=$(mktemp -d)
chmod 700 "$runtime"
startup="'$build/StartupTime' $((runs * 2 + 1)) '$build/posvia' --vs '$build/BareDialogQt'"
if command -v xvfb-run >/dev/null 2>&1; then
    echo "platform: xcb under Xvfb; A is the program, B the bare dialog"
    XDG_RUNTIME_DIR=$runtime POSVIA_EXIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1024x768x24" sh -c "$startup" || status=1
else
    echo "platform: offscreen (xvfb-run is not installed); A is the program, B the bare dialog"
    XDG_RUNTIME_DIR=$runtime POSVIA_EXIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM=offscreen \
        sh -c "$startup" || status=1
fi
echo "aim: A/B within 1.3"
rm -rf "$runtime"
exit $status
