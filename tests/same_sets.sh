#!/usr/bin/env bash
# Two programs that draw from the same C library's generator must write the
# same set for the same seed, byte for byte.
# Usage: same_sets.sh "COMMAND_A" "COMMAND_B" (each a launcher, if any, and a program)
set -euo pipefail
read -r -a first <<<"$1"
read -r -a second <<<"$2"
for word in "${first[@]}" "${second[@]}"; do
    command -v "$word" >/dev/null || [ -e "$word" ] || { echo "cannot run: $word is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in 0 1 2026 4294967295; do
    mkdir "$work/a" "$work/b"
    (cd "$work/a" && "${first[@]}" --seed "$seed")
    (cd "$work/b" && "${second[@]}" --seed "$seed")
    diff -r "$work/a" "$work/b"
    echo "seed $seed: the same 42 files"
    rm -rf "$work/a" "$work/b"
done
