#!/usr/bin/env bash
# Each archive's README works as written: the commands of its "Starting"
# section, pasted into a shell in the unpacked archive's folder (bash for the
# Linux tarball, cmd under Wine for the Windows zip), run that archive's
# program and find its manual. The ARM tarball's README is the x86-64 one's,
# byte for byte, over the same tree.
# Usage: release_readme.sh LINUX_FOLDER ARM_FOLDER WINDOWS_FOLDER VERSION
set -uo pipefail
linux=$1 arm=$2 windows=$3 version=$4
source "$(dirname "$0")/release_checks.sh"
for tool in man wine; do
    command -v "$tool" >/dev/null || { echo "cannot run: $tool is not installed"; exit 77; }
done
for folder in "$linux" "$arm" "$windows"; do
    [ -d "$folder" ] || { echo "cannot run: no $folder"; exit 77; }
done

starting() { # README FENCE: the commands of its Starting section's block
    awk -v fence="$2" '/^## / { in_section = $0 == "## Starting" }
        in_section && $0 == "```" { in_block = 0 }
        in_section && in_block { print }
        in_section && $0 == "```" fence { in_block = 1 }' "$1"
}
# The Linux block in a shell with nothing of ours on PATH, then where man found the page.
linux_block_works() { # FOLDER
    local said
    said=$(cd "$1" && env -i HOME="$HOME" PATH=/usr/bin:/bin MANPAGER=cat MANWIDTH=80 bash -e \
        -c "$(starting share/doc/ratiogen/README.md sh); man -w ratiogen" 2>&1) || { echo "$said"; return 1; }
    grep -xF "ratiogen $version" <<<"$said" >/dev/null && grep -E "^RATIOGEN\(1\)" <<<"$said" >/dev/null &&
        [ "$(tail -1 <<<"$said")" = "$1/share/man/man1/ratiogen.1" ]
}
# Each line of the Windows block in a new cmd started in the folder. Its
# output goes to a file: Wine's services, which it may start, keep a pipe open.
windows_block_works() { # FOLDER
    local said line output
    output=$(mktemp)
    [ -n "$(starting "$1/README.md" bat)" ] || return 1
    while IFS= read -r line; do
        # Wine, on a loaded machine, has been seen to end a program with no
        # word at all, and its cmd not to find the program in the folder it
        # started in: such a line is tried once more.
        for try in 1 2; do
            (cd "$1" && wine cmd /c "$line" </dev/null >"$output" 2>&1)
            said=$(tr -d '\r' <"$output")
            grep -E "^(ratiogen $version|Usage: ratiogen )" <<<"$said" >/dev/null && break
            [ "$try" -eq 1 ] || { echo "$line: $said"; return 1; }
        done
    done < <(starting "$1/README.md" bat)
    rm -f "$output"
}
same_readme() { cmp "$1/share/doc/ratiogen/README.md" "$2/share/doc/ratiogen/README.md" && [ -d "$2/share/man/man1" ] && [ -x "$2/bin/ratiogen" ]; }

check "the Linux tarball's README starts as written" linux_block_works "$linux"
check "the ARM tarball's README is the x86-64 one's" same_readme "$linux" "$arm"
check "the Windows zip's README starts as written" windows_block_works "$windows"
exit "$failed"
