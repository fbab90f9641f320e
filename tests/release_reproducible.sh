#!/usr/bin/env bash
# Makes the release twice, from two clones of the last commit in different
# directories, one of them seen through disorderfs with its directories listed
# in shuffled order, under a path with a space and a non-ASCII letter, and
# requires the same bytes.
# Usage: release_reproducible.sh SOURCE_DIR
set -euo pipefail
source=$1
if ! git -C "$source" rev-parse --verify -q HEAD >/dev/null; then
    echo "cannot run: $source is not a git checkout"
    exit 77
fi
for tool in disorderfs fusermount3; do
    command -v "$tool" >/dev/null || { echo "cannot run: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
shuffled="$work/a folder, ü/shuffled"
trap 'fusermount3 -u "$shuffled" 2>/dev/null || true; rm -rf "$work"' EXIT
git clone -q "$source" "$work/first"
git clone -q "$source" "$work/second"
mkdir -p "$shuffled"
disorderfs --shuffle-dirents=yes "$work/second" "$shuffled" >/dev/null
for clone in "$work/first" "$shuffled"; do
    if ! bash "$clone/scripts/dist" >"$work/log" 2>&1; then
        cat "$work/log"
        exit 1
    fi
done
echo "the release of $(git -C "$source" log -1 --format=%h), made twice:"
cat "$work/first/dist/SHA256SUMS"
if ! diff -r "$work/first/dist" "$shuffled/dist"; then
    command -v diffoscope >/dev/null && diffoscope "$work/first/dist" "$shuffled/dist"
    exit 1
fi
