#!/usr/bin/env bash
# Installs the build into a scratch root as the package does (prefix /usr) and checks the tree
# against dist/installed-files: every file there and nothing else, launchers that start, icons
# of their folder's size, the desktop files as their validators see them, manuals that name
# every option the programs' --help names, and one version everywhere.
set -uo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
usr=$root/usr

expected=$(grep -v '^#' "$source/dist/installed-files" | sort)
actual=$(cd "$usr" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
    fail "the installed tree differs from dist/installed-files (< listed, > installed):"
    diff <(echo "$expected") <(echo "$actual") >&2
fi

for tool in posvia posvia-find posvia-data; do
    link=$usr/bin/$tool
    [ -L "$link" ] && [ "$(readlink "$link")" = "../lib/posvia/$tool" ] ||
        fail "bin/$tool is not a link to ../lib/posvia/$tool"
    [ -x "$usr/lib/posvia/$tool" ] || fail "lib/posvia/$tool is not executable"
done

# The launchers find the data beside the program they point to.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/posvia-find" 역삼1) ||
    fail "the installed posvia-find found nothing for 역삼1"
[[ $out == *역삼1동* ]] || fail "posvia-find's rows lack 역삼1동: ${out:0:200}"

version=$(sed -n 's/^#define POSVIA_VERSION "\(.*\)"$/\1/p' "$build/generated/PosviaVersion.h")
[ -n "$version" ] || fail "no POSVIA_VERSION in the build"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/posvia" --version)" = "posvia $version" ] ||
    fail "posvia --version is not posvia $version"
changelog=$(sed -n '1s/^posvia (\([^)]*\)).*/\1/p' "$source/debian/changelog")
[ "$changelog" = "$version" ] || fail "debian/changelog is at $changelog, the build at $version"
metainfo=$usr/share/metainfo/invalid.posvia.Posvia.metainfo.xml
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, not $version"

for size in 32 48 64 128; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/posvia.png
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
    height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
    [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done

desktop=$usr/share/applications/posvia.desktop
desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate"
grep -q '^Keywords=.*우편번호' "$desktop" || fail "the desktop entry has no Keywords with 우편번호"
[ "$(grep -c '^Categories=' "$desktop")" = 1 ] &&
    [ "$(sed -n 's/^Categories=//p' "$desktop")" = "Utility;" ] ||
    fail "the desktop entry's categories are not the one main category Utility"
# The metainfo with the desktop entry and icons it names, as a software centre reads them.
appstreamcli validate-tree --no-net "$root" >/dev/null ||
    fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net "$root")"

for tool in posvia posvia-find posvia-data; do
    page=$usr/share/man/man1/$tool.1
    warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$tool.1: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -P cat -l "$page" 2>/dev/null |
        sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g')
    for option in $(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/$tool" --help |
        grep -oE -- '(^|[ ,\[])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$text" ||
            fail "$tool.1 does not name $option, which $tool --help lists"
    done
done

exit $failed
