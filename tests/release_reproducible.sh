#!/usr/bin/env bash
# Makes the release twice, from two clones of the last commit in different
# directories, one after the other, and requires the same bytes.
# Usage: release_reproducible.sh SOURCE_DIR
set -euo pipefail
source=$1
if ! git -C "$source" rev-parse --verify -q HEAD >/dev/null; then
    echo "cannot run: $source is not a git checkout"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for clone in first second/elsewhere; do
    git clone -q "$source" "$work/$clone"
    if ! bash "$work/$clone/scripts/dist" >"$work/log" 2>&1; then
        cat "$work/log"
        exit 1
    fi
done
echo "the release of $(git -C "$source" log -1 --format=%h), made twice:"
cat "$work/first/dist/SHA256SUMS"
diff -r "$work/first/dist" "$work/second/elsewhere/dist"
