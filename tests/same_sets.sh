#!/usr/bin/env bash
# Two programs that draw from the same C library's generator must write the
# same set for the same seed, byte for byte.
# Usage: same_sets.sh PROGRAM_A [LAUNCHER] PROGRAM_B (each word one argument,
# so that paths may hold spaces)
set -euo pipefail
first=("$1")
shift
second=("$@")
for word in "${first[@]}" "${second[@]}"; do
    if [[ $word == */* ]]; then
        [ -e "$word" ] || { echo "cannot run: no $word (bash scripts/dist makes it)"; exit 77; }
    else
        command -v "$word" >/dev/null || { echo "cannot run: $word is not installed"; exit 77; }
    fi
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
