#!/usr/bin/env bash
# The bash completion of the two companions, word by word, in a folder of sample files.
set -uo pipefail
source=$1
. /usr/share/bash-completion/bash_completion
. "$source/dist/completion/posvia-find"
. "$source/dist/completion/posvia-data"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch range.txt archive.zip data.csv
mkdir downloads
failed=0

# What completing the last word offers, sorted, one a line joined by blanks.
offered() {
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    # The line as typed: bash splits "--output=" into three words, but not the line.
    COMP_LINE=$(sed 's/ = */=/g' <<<"${COMP_WORDS[*]}")
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local want=$1
    shift
    local got
    got=$(offered "$@")
    if [ "$got" != "$want" ]; then
        echo "FAIL: ${*:2}: offered '$got', expected '$want'" >&2
        failed=1
    fi
}

expect "--data=" _posvia_find posvia-find --d
expect "--data= --help --version" _posvia_find posvia-find -
expect "archive.zip data.csv downloads range.txt" _posvia_find posvia-find --data ""
expect "" _posvia_find posvia-find 역삼
expect "--english" _posvia_data posvia-data --e
expect "--english --help --output= --version" _posvia_data posvia-data --
expect "archive.zip downloads range.txt" _posvia_data posvia-data ""
expect "archive.zip downloads range.txt" _posvia_data posvia-data range.txt ""
expect "archive.zip data.csv downloads range.txt" _posvia_data posvia-data -o ""
expect "archive.zip data.csv downloads range.txt" _posvia_data posvia-data --output = ""
exit $failed
