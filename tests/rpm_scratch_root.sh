#!/usr/bin/env bash
# Installs an RPM package into a scratch root with rpm, not into this
# machine's own, and verifies it there; or erases it again and finds nothing
# of it left beside rpm's own database. Debian's rpm keeps its database in the
# user's home unless told where, and asks for --force-debian; a package for
# another processor installs only with --ignorearch.
# Usage: rpm_scratch_root.sh install ROOT RPM | remove ROOT
set -euo pipefail
# The package tools run programs from the system folders, which a minimal
# PATH lacks.
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
action=$1 root=$2
command -v rpm >/dev/null || { echo "cannot run: rpm is not installed"; exit 77; }
rpm=(rpm --root="$root" --dbpath /var/lib/rpm)

case $action in
install)
    package=$3
    rm -rf "$root"
    [ -f "$package" ] || { echo "cannot run: no $package (bash scripts/dist makes it)"; exit 77; }
    mkdir -p "$root"
    "${rpm[@]}" -i --force-debian --ignorearch "$package"
    "${rpm[@]}" -V ratiogen
    ;;
remove)
    [ -d "$root/var/lib/rpm" ] || { echo "cannot run: nothing was installed in $root"; exit 77; }
    "${rpm[@]}" -e ratiogen
    left=$(find "$root" -path "$root/var/lib/rpm" -prune -o -name '*ratiogen*' -print)
    [ -z "$left" ] || { printf 'left behind:\n%s\n' "$left"; exit 1; }
    if "${rpm[@]}" -q ratiogen >/dev/null 2>&1; then
        echo "rpm still knows the package"
        exit 1
    fi
    rm -rf "$root"
    ;;
esac
