#!/usr/bin/env bash
# Checks the release archives and unpacks them for the end-to-end tests: the
# checksums, each archive's exact contents and owner, and programs that run
# on any system of their kind, with no build path in them and, on Windows, no
# build time and a version.
# Usage: release_contents.sh DIST_DIR UNPACK_DIR SOURCE_DIR VERSION LINUX_NAME WINDOWS_NAME
set -euo pipefail
dist=$1 unpacked=$2 source=$3 version=$4 linux=$5 windows=$6

for tool in file mandoc strings x86_64-w64-mingw32-objdump; do
    command -v "$tool" >/dev/null || { echo "cannot run: $tool is not installed"; exit 77; }
done
for archive in "$dist/$linux.tar.gz" "$dist/$windows.zip"; do
    [ -f "$archive" ] || { echo "cannot run: no $archive (bash scripts/dist makes it)"; exit 77; }
done

failed=0
check() { # WHAT COMMAND...: runs the command, and counts a failure if it fails
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
checksums_match() { (cd "$dist" && sha256sum --quiet -c SHA256SUMS); }
lists() { diff - <(cmake -E tar tf "$1" | sort); } # ARCHIVE, with the sorted entries on standard input
owned_by_root() { ! tar --numeric-owner -tvzf "$1" | grep -v " 0/0 "; }
# Pipes end in grep >/dev/null, not grep -q: under pipefail, a writer cut off early would fail the check.
static_and_stripped() { file "$1" | grep "statically linked" | grep ", stripped" >/dev/null; }
stripped_windows_console() { file "$1" | grep "PE32+ executable (console) x86-64" | grep -v "not stripped" >/dev/null; }
imports() { diff - <(x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ {print $3}' | sort -u); }
no_build_time() { x86_64-w64-mingw32-objdump -p "$1" | grep -E "^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$" >/dev/null; }
has_text() { strings -el "$1" | grep -xF "$2" >/dev/null; } # EXE TEXT: a UTF-16 string, as resources hold them
no_build_path() { ! grep -lF "$source" "$@"; }
clean_manual() { [ -z "$(mandoc -T lint "$1" 2>&1)" ]; }

check "checksums" checksums_match
check "$linux.tar.gz holds the installed tree" lists "$dist/$linux.tar.gz" <<END
$linux/bin/
$linux/bin/ratiogen
$linux/share/
$linux/share/doc/
$linux/share/doc/ratiogen/
$linux/share/doc/ratiogen/LICENSE
$linux/share/doc/ratiogen/README.md
$linux/share/man/
$linux/share/man/man1/
$linux/share/man/man1/ratiogen.1
END
check "$windows.zip holds the program and its papers side by side" lists "$dist/$windows.zip" <<END
$windows/LICENSE
$windows/README.md
$windows/ratiogen.exe
END
check "every entry of $linux.tar.gz belongs to root" owned_by_root "$dist/$linux.tar.gz"

rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$dist/$linux.tar.gz" && cmake -E tar xf "$dist/$windows.zip")
program=$unpacked/$linux/bin/ratiogen
exe=$unpacked/$windows/ratiogen.exe

check "the Linux program is static and stripped" static_and_stripped "$program"
check "the Windows program is a stripped x86-64 console program" stripped_windows_console "$exe"
check "the Windows program imports only what Windows ships" imports "$exe" <<END
KERNEL32.dll
msvcrt.dll
END
check "the Windows program carries no build time" no_build_time "$exe"
for text in ProductName FileDescription ProductVersion FileVersion "$version"; do
    check "the Windows program's version resource has $text" has_text "$exe" "$text"
done
check "no build path in the programs" no_build_path "$program" "$exe"
check "the manual page is clean" clean_manual "$unpacked/$linux/share/man/man1/ratiogen.1"
exit "$failed"
