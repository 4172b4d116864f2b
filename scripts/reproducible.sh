#!/bin/sh
# Checks that the packages are reproducible: clones the commit checked out
# here twice, into folders of different names and depths, builds both
# packages in each (as `cmake --build build --target package` does, with no
# SOURCE_DATE_EPOCH given, so each takes the commit's time), and compares the
# .deb and the .tar.gz byte for byte. Prints the time of each build and
# "reproducible: ..." when they are the same; exits 1 and names what differs
# when they are not. Uncommitted changes are not built: commit first.
#
#   scripts/reproducible.sh            # JOBS=N to set the build's -j (default: up to 8)
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source_dir" rev-parse HEAD)
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
work=$(mktemp -d "${TMPDIR:-/tmp}/orchardia-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s; }

build() {  # build FOLDER: clone, configure, build, pack into FOLDER/packages
    git clone -q --shared --no-checkout "$source_dir" "$1"
    git -C "$1" checkout -q "$commit"
    start=$(now)
    env -u SOURCE_DATE_EPOCH cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$1.log" 2>&1
    env -u SOURCE_DATE_EPOCH nice cmake --build "$1/build" -j"$jobs" >>"$1.log" 2>&1
    env -u SOURCE_DATE_EPOCH cpack --config "$1/build/CPackConfig.cmake" -B "$1/packages" >>"$1.log" 2>&1 ||
        { tail -20 "$1.log"; exit 1; }
    echo "built in $1: $(($(now) - start)) s"
}

first="$work/a/orchardia"
second="$work/second/folder/named/otherwise"
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
echo "commit $commit, $(git -C "$source_dir" log -1 --format=%cI "$commit")"
build "$first"
build "$second"

status=0
count=0
for package in "$first"/packages/*.deb "$first"/packages/*.tar.gz; do
    name=$(basename "$package")
    count=$((count + 1))
    if cmp -s "$package" "$second/packages/$name"; then
        echo "same: $name ($(stat -c %s "$package") bytes, sha256 $(sha256sum <"$package" | cut -c1-16)…)"
    else
        echo "DIFFERENT: $name"
        status=1
        # Which members differ, to start looking.
        for tree in "$first" "$second"; do
            mkdir -p "$tree/unpacked"
            case $name in
            *.deb) dpkg-deb -R "$tree/packages/$name" "$tree/unpacked" ;;
            *) tar -xzf "$tree/packages/$name" -C "$tree/unpacked" ;;
            esac
        done
        diff -rq "$first/unpacked" "$second/unpacked" || true
        rm -rf "$first/unpacked" "$second/unpacked"
    fi
done
[ "$count" -eq 2 ] || { echo "expected two packages, found $count"; exit 1; }
[ "$status" -eq 0 ] && echo "reproducible: both packages byte-identical from two folders"
exit "$status"
