#!/usr/bin/env bash
# Installs the Debian package into a scratch root with dpkg, not into this
# machine's own, and finds its manual page there; or removes it again and
# finds nothing of it left beside dpkg's own records.
# Usage: deb_scratch_root.sh install ROOT DEB | remove ROOT
set -euo pipefail
# The package tools run programs from the system folders (dpkg: ldconfig,
# start-stop-daemon), which a minimal PATH lacks.
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
action=$1 root=$2
command -v dpkg >/dev/null || { echo "cannot run: dpkg is not installed"; exit 77; }
dpkg=(dpkg --root="$root")
[ "$(id -u)" -eq 0 ] || dpkg+=(--force-not-root)

case $action in
install)
    deb=$3
    rm -rf "$root"
    [ -f "$deb" ] || { echo "cannot run: no $deb (bash scripts/dist makes it)"; exit 77; }
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
    "${dpkg[@]}" -i "$deb"
    man -M "$root/usr/share/man" -w ratiogen
    ;;
remove)
    [ -d "$root/var/lib/dpkg" ] || { echo "cannot run: nothing was installed in $root"; exit 77; }
    "${dpkg[@]}" --purge ratiogen
    left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*")
    [ -z "$left" ] || { printf 'left behind:\n%s\n' "$left"; exit 1; }
    if "${dpkg[@]}" --status ratiogen >/dev/null 2>&1; then
        echo "dpkg still knows the package"
        exit 1
    fi
    rm -rf "$root"
    ;;
esac
