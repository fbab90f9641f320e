#!/usr/bin/env bash
# Installs the Windows installer under Wine, in a prefix made for this test,
# as a user would: quietly, then a new cmd finds ratiogen through PATH and a
# run from there writes a set that checks out; Add/Remove Programs lists it
# once, with its folder. An installer of the next version, packed from the
# same files, upgrades it in place; the older one then does not downgrade it;
# removal leaves no folder, no entry, and PATH as it was.
# Usage: msi_wine.sh MSI FOLDER VERSION (FOLDER: the Windows archive's files)
set -euo pipefail
msi=$1 folder=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine wineboot wineserver wixl msibuild faketime python3; do
    command -v "$tool" >/dev/null || { echo "cannot run: $tool is not installed"; exit 77; }
done
[ -f "$msi" ] || { echo "cannot run: no $msi (bash scripts/dist makes it)"; exit 77; }
[ -d "$folder" ] || { echo "cannot run: no $folder"; exit 77; }

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wineboot --init >/dev/null 2>&1
wineserver --wait

source "$here/release_checks.sh"
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# `wine cmd /c` exits 0 even when it finds no program, so its output is read.
in_cmd() { (cd "$work/run" && wine cmd /c "$@" </dev/null 2>&1 | tr -d '\r'); }
system_path() { wine reg query "$environment" /v PATH | tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'; }
# The values of each Add/Remove Programs entry named ratiogen, one "NAME VALUE" a line.
entries() {
    wine reg query "$uninstall" /s | tr -d '\r' | awk '
        /^HKEY/ { key = $0; next }
        $1 == "DisplayName" && $3 == "ratiogen" { mine[key] = 1 }
        NF >= 3 { values[key] = values[key] $1 " " $3 (NF > 3 ? " " substr($0, index($0, $4)) : "") "\n" }
        END { for (key in mine) printf "%s", values[key] }'
}
folder_win='C:\Program Files\ratiogen\'
installed=$WINEPREFIX/drive_c/Program\ Files/ratiogen
listed_once() { # VERSION: one entry, of that version, with its folder, and no Modify or Repair
    local listed
    listed=$(entries)
    [ "$(grep -c '^DisplayName ' <<<"$listed")" -eq 1 ] &&
        grep -xF "DisplayVersion $1" <<<"$listed" >/dev/null &&
        grep -xF "Publisher the ratiogen authors" <<<"$listed" >/dev/null &&
        grep -xF "InstallLocation $folder_win" <<<"$listed" >/dev/null &&
        grep -xF "NoModify 0x1" <<<"$listed" >/dev/null && grep -xF "NoRepair 0x1" <<<"$listed" >/dev/null
}
first_on_path_once() { # the folder leads PATH, and stands there once
    local path
    path=$(system_path)
    [ "${path%%;*}" = "$folder_win" ] && [ "$(tr ';' '\n' <<<"$path" | grep -cxF "$folder_win")" -eq 1 ]
}
found_on_path() { [ "$(in_cmd ratiogen --version | head -n 1)" = "ratiogen $1" ]; } # VERSION: the first line of --version
writes_a_set() { in_cmd ratiogen --seed 5 >/dev/null && in_cmd ratiogen --check --seed 5 | grep -x "21 tests checked: all ok" >/dev/null; }
holds_the_files() { diff <(ls "$installed") <(printf '%s\n' CHANGELOG.md LICENSE README.md ratiogen.exe ratiogen.html); }
nothing_left() { [ ! -e "$installed" ] && [ -z "$(entries)" ]; }

mkdir "$work/run"
path_before=$(system_path)
wine msiexec /i "$msi" /qn
check "installed into Program Files\\ratiogen" holds_the_files
check "a new cmd finds ratiogen $version through PATH" found_on_path "$version"
check "a run from there writes a set that checks out" writes_a_set
check "Add/Remove Programs lists it once, with its folder" listed_once "$version"
check "its folder leads PATH, once" first_on_path_once

IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
SOURCE_DATE_EPOCH=0 bash "$here/../packaging/build-msi" "$folder" "$next" "$work/next.msi"
wine msiexec /i "$work/next.msi" /qn
check "the next version upgrades it in place" listed_once "$next"
check "the upgrade leaves one PATH entry" first_on_path_once
# The next installer packs the same program, which gives its own version.
check "the program is still found after the upgrade" found_on_path "$version"
# Wine's msiexec exits 67 where Windows exits 1603: what is installed tells.
wine msiexec /i "$msi" /qn || true
check "the older version does not downgrade it" listed_once "$next"

wine msiexec /x "$work/next.msi" /qn
check "removal leaves no folder and no entry" nothing_left
check "removal leaves PATH as it was" [ "$(system_path)" = "$path_before" ]
exit "$failed"
