# The checks that release_contents.sh makes of the release, each a function
# that succeeds only when its tool ran and found what it must: a tool that
# fails (a corrupt archive, a missing file) fails the check.
# Pipes end in grep >/dev/null, not grep -q: under pipefail, a writer cut off
# early would fail the check.

checksums_match() { (cd "$1" && sha256sum --quiet --strict -c SHA256SUMS); } # DIST
lists() { # ARCHIVE, with its entries on standard input, in the order it must hold them
    local listing
    listing=$(cmake -E tar tf "$1") && diff - <(printf '%s\n' "$listing")
}
owned_by_root() { # TARBALL
    local listing
    listing=$(tar --numeric-owner -tvzf "$1") && ! grep -v " 0/0 " <<<"$listing"
}
static_and_stripped() { file "$1" | grep "statically linked" | grep ", stripped" >/dev/null; }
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
clean_manual() { # PAGE
    local lint
    [ -f "$1" ] && lint=$(mandoc -T lint -W warning "$1" 2>&1) && [ -z "$lint" ]
}
deb_lists() { # DEB, with its data entries on standard input, in the order it must hold them
    local listing
    listing=$(dpkg-deb --fsys-tarfile "$1" | tar -t) && diff - <(printf '%s\n' "$listing")
}
deb_owned_by_root() { # DEB
    local listing
    listing=$(dpkg-deb --fsys-tarfile "$1" | tar --numeric-owner -tv) && ! grep -v " 0/0 " <<<"$listing"
}
deb_field() { # DEB FIELD VALUE: the control field has the value
    local value
    value=$(dpkg-deb --field "$1" "$2") && [ "$value" = "$3" ]
}
