#!/bin/sh
# Runs every benchmark script of this folder against one build. Usage: bench/run-all.sh BUILD_DIR
set -u
BUILD=${1:-build}
here=$(dirname "$0")
status=0
for script in "$here"/*.sh; do
    [ "$(basename "$script")" = run-all.sh ] && continue
    echo "== $(basename "$script")"
    sh "$script" "$BUILD" || status=1
done
exit $status
