#!/bin/sh
# Builds the screenshot program and writes docs/about.png, docs/search.png (the list of 역삼
# scrolled sideways), docs/keys.png (역삼 typed on the input panel's keys) and docs/menu.png
# from a virtual X server.
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target about-screenshot
# The screen at its first-start scale, whatever scale the user keeps.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
xvfb-run -a -s "-screen 0 480x400x24" env QT_QPA_PLATFORM=xcb \
    "$build/about-screenshot" "$root/docs/about.png"
# On a 1024 x 768 desktop, at the scale a first start picks there.
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
    "$build/about-screenshot" "$root/docs/search.png" 역삼 scrolled
xvfb-run -a -s "-screen 0 480x400x24" env QT_QPA_PLATFORM=xcb \
    "$build/about-screenshot" "$root/docs/keys.png" ㅇㅕㄱㅅㅏㅁ keys
xvfb-run -a -s "-screen 0 480x400x24" env QT_QPA_PLATFORM=xcb \
    "$build/about-screenshot" "$root/docs/menu.png" 역삼 menu
