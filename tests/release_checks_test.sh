#!/usr/bin/env bash
# Each check of release_checks.sh must fail when its tool cannot do its work:
# on a file that is missing, and on one that is not what it should be.
set -uo pipefail
source "$(dirname "$0")/release_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
missing=$work/missing corrupt=$work/corrupt
printf 'not a release file\n' >"$corrupt"

failed=0
for check in "checksums_match $work" "lists $corrupt" "owned_by_root $corrupt" \
    "static_and_stripped $missing x86-64" "stripped_windows_console $missing" "imports $corrupt" \
    "no_build_time $corrupt" "has_text $missing ratiogen" "no_build_path /nowhere $missing" \
    "clean_manual $missing" "contains $missing ratiogen" "deb_lists $corrupt" "deb_owned_by_root $corrupt" \
    "deb_field $corrupt Version 1.1.0" "deb_is $corrupt 1.2.0 amd64" "rpm_is $corrupt 1.2.0 x86_64" "rpm_lists $corrupt" "rpm_owned_by_root $corrupt" \
    "rpm_field $corrupt VERSION 1.2.0" "rpm_holds $corrupt /usr/bin/ratiogen $corrupt" "msi_lists $corrupt" \
    "msi_property $corrupt ProductVersion 1.2.0" "msi_holds $corrupt ratiogen/ratiogen.exe $corrupt"; do
    # shellcheck disable=SC2086 # a check and its words
    if $check </dev/null >/dev/null 2>&1; then
        echo "FAILED: $check passed"
        failed=1
    else
        echo "ok: $check fails"
    fi
done
exit "$failed"
