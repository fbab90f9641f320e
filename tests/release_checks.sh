# The checks that release_contents.sh and msi_wine.sh make of the release, and
# check, which runs one and counts a failure. Each check is a function
# that succeeds only when its tool ran and found what it must: a tool that
# fails (a corrupt archive, a missing file) fails the check.
# Pipes end in grep >/dev/null, not grep -q: under pipefail, a writer cut off
# early would fail the check.

failed=0
check() { # WHAT COMMAND...: runs a check, says how it went, and counts a failure in failed
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}

checksums_match() { (cd "$1" && sha256sum --quiet --strict -c SHA256SUMS); } # DIST
lists_as_given() { # COMMAND...: it lists what standard input gives, in that order
    local listing
    listing=$("$@") && diff - <(printf '%s\n' "$listing")
}
all_owned_by_root() { # COMMAND...: every entry of its verbose listing with numeric owners is 0/0
    local listing
    listing=$("$@") && ! grep -v " 0/0 " <<<"$listing"
}
deb_data() { dpkg-deb --fsys-tarfile "$1" | tar "${@:2}"; } # DEB TAR_OPTION...: tar on the package's files
lists() { lists_as_given cmake -E tar tf "$1"; }                   # ARCHIVE, with its entries on standard input
owned_by_root() { all_owned_by_root tar --numeric-owner -tvzf "$1"; } # TARBALL
deb_lists() { lists_as_given deb_data "$1" -t; }                   # DEB, with its entries on standard input
deb_owned_by_root() { all_owned_by_root deb_data "$1" --numeric-owner -tv; }
static_and_stripped() { file "$1" | grep "$2" | grep "statically linked" | grep ", stripped" >/dev/null; } # PROGRAM PROCESSOR
stripped_windows_console() { file "$1" | grep "PE32+ executable (console) x86-64" | grep -v "not stripped" >/dev/null; }
imports() { # EXE, with the DLLs it may import on standard input
    local dump
    dump=$(x86_64-w64-mingw32-objdump -p "$1") && diff - <(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort -u)
}
no_build_time() { # EXE: objdump shows the PE time in the local zone
    TZ=UTC x86_64-w64-mingw32-objdump -p "$1" | grep -E "^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$" >/dev/null
}
has_text() { strings -el "$1" | grep -xF "$2" >/dev/null; } # EXE TEXT: a UTF-16 string, as resources hold them
no_build_path() { # SOURCE_DIR FILE...: grep finds none (1), not fails (2)
    local source=$1 status=0
    shift
    grep -lF "$source" "$@" || status=$?
    [ "$status" -eq 1 ]
}
contains() { grep -F -- "$2" "$1" >/dev/null; } # FILE TEXT
users_readme() { # README VERSION: how to use the version, and no build or test command
    [ "$(head -1 "$1")" = "# ratiogen $2" ] && contains "$1" "## What it writes" &&
        ! grep -E -- "scripts/(build|test)|cmake --|## Building" "$1" >/dev/null
}
clean_manual() { # PAGE
    local lint
    [ -f "$1" ] && lint=$(mandoc -T lint -W warning "$1" 2>&1) && [ -z "$lint" ]
}
deb_field() { # DEB FIELD VALUE: the control field has the value
    local value
    value=$(dpkg-deb --field "$1" "$2") && [ "$value" = "$3" ]
}
deb_is() { deb_field "$1" Version "$2" && deb_field "$1" Architecture "$3"; } # DEB VERSION ARCHITECTURE
rpm_query() { rpm -qp --nosignature --qf "$2" "$1"; } # RPM FORMAT
rpm_lists() { lists_as_given rpm_query "$1" '[%{FILENAMES}\n]'; } # RPM, with its files on standard input
rpm_owned_by_root() { # RPM
    local owners
    owners=$(rpm_query "$1" '[%{FILEUSERNAME}/%{FILEGROUPNAME}\n]') && ! grep -vx "root/root" <<<"$owners"
}
rpm_field() { # RPM TAG VALUE: the package's tag has the value
    local value
    value=$(rpm_query "$1" "%{$2}") && [ "$value" = "$3" ]
}
rpm_is() { rpm_field "$1" VERSION "$2" && rpm_field "$1" RELEASE 1 && rpm_field "$1" ARCH "$3"; } # RPM VERSION ARCH
rpm_holds() { # RPM PATH FILE: the package's file at PATH has FILE's bytes
    local bytes
    bytes=$(mktemp)
    rpm2cpio "$1" | cpio --quiet -i --to-stdout ".$2" >"$bytes" && [ -s "$bytes" ] && cmp -s "$bytes" "$3"
    local status=$?
    rm -f "$bytes"
    return "$status"
}
msi_lists() { lists_as_given msiextract -l "$1"; } # MSI, with its files on standard input
msi_property() { # MSI PROPERTY VALUE: msiinfo ends its lines with CR LF
    local table
    table=$(msiinfo export "$1" Property | tr -d "\r") && grep -xF "$2"$'\t'"$3" <<<"$table" >/dev/null
}
msi_files() { # MSI: the File table's name and file name, and version and language where given, a row a line
    msiinfo export "$1" File | tr -d "\r" | tail -n +4 | awk -F "\t" '{ print $1, $3 ($5 == "" ? "" : " " $5 " " $6) }'
}
msi_lists_files() { lists_as_given msi_files "$1"; } # MSI, with its File rows on standard input
msi_guids_upper_case() { # MSI: every GUID in its tables and summary is in upper case, and there are some
    local text
    text=$({ for table in $(msiinfo tables "$1"); do msiinfo export "$1" "$table"; done; msiinfo suminfo "$1"; } | tr -d "\0") &&
        grep -oE "\{[0-9A-Fa-f-]{36}\}" <<<"$text" >/dev/null && ! grep -oE "\{[0-9A-Fa-f-]{36}\}" <<<"$text" | grep "[a-f]"
}
msi_holds() { # MSI PATH FILE: the installer's file at PATH (as msiextract names it) has FILE's bytes
    local work
    work=$(mktemp -d)
    msiextract -C "$work" "$1" >/dev/null && cmp -s "$work/$2" "$3"
    local status=$?
    rm -rf "$work"
    return "$status"
}
