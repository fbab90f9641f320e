#!/usr/bin/env bash
# Checks the release and unpacks its archives for the end-to-end tests: the
# checksums, each archive's and package's exact contents in order and owner,
# programs that run on any system of their kind, with no build path in them
# and, on Windows, no build time and a version.
# Usage: release_contents.sh DIST_DIR UNPACK_DIR SOURCE_DIR VERSION
set -euo pipefail
dist=$1 unpacked=$2 source=$3 version=$4
source "$(dirname "$0")/release_checks.sh"

# What an earlier run unpacked must not stand in for this release.
rm -rf "$unpacked"
source "$source/packaging/release-names.sh"
linux=${linux_tarball%.tar.gz} arm=${aarch64_tarball%.tar.gz} windows=${windows_zip%.zip}
for tool in file mandoc strings dpkg-deb x86_64-w64-mingw32-objdump rpm rpm2cpio cpio msiextract msiinfo; do
    command -v "$tool" >/dev/null || { echo "cannot run: $tool is not installed"; exit 77; }
done
for file in "${release_files[@]}"; do
    [ -f "$dist/$file" ] || { echo "cannot run: no $dist/$file (bash scripts/dist makes it)"; exit 77; }
done

sums_cover_the_release() { diff <(printf '%s\n' "${release_files[@]}" | sort) <(awk '{ print $2 }' "$dist/SHA256SUMS" | sort); }
tarball_entries() { # NAME: the Linux tree, in name order
    sed "s|^|$1|" <<END
/
/bin/
/bin/ratiogen
/share/
/share/doc/
/share/doc/ratiogen/
/share/doc/ratiogen/CHANGELOG.md
/share/doc/ratiogen/LICENSE
/share/doc/ratiogen/README.md
/share/man/
/share/man/man1/
/share/man/man1/ratiogen.1
END
}
deb_entries() {
    cat <<END
./
./usr/
./usr/bin/
./usr/bin/ratiogen
./usr/share/
./usr/share/doc/
./usr/share/doc/ratiogen/
./usr/share/doc/ratiogen/README.md
./usr/share/doc/ratiogen/changelog.gz
./usr/share/doc/ratiogen/copyright
./usr/share/lintian/
./usr/share/lintian/overrides/
./usr/share/lintian/overrides/ratiogen
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/ratiogen.1.gz
END
}

check "checksums" checksums_match "$dist"
check "SHA256SUMS lists every file of the release" sums_cover_the_release
for name in "$linux" "$arm"; do
    check "$name.tar.gz holds the installed tree" lists "$dist/$name.tar.gz" < <(tarball_entries "$name")
    check "every entry of $name.tar.gz belongs to root" owned_by_root "$dist/$name.tar.gz"
done
check "$windows.zip holds the program and its documents side by side" lists "$dist/$windows.zip" <<END
$windows/
$windows/CHANGELOG.md
$windows/LICENSE
$windows/README.md
$windows/ratiogen.exe
$windows/ratiogen.html
END
rpm_entries() {
    cat <<END
/usr/bin/ratiogen
/usr/share/doc/ratiogen
/usr/share/doc/ratiogen/CHANGELOG.md
/usr/share/doc/ratiogen/README.md
/usr/share/licenses/ratiogen
/usr/share/licenses/ratiogen/LICENSE
/usr/share/man/man1/ratiogen.1.gz
END
}
for package in "deb amd64 $amd64_deb" "deb arm64 $arm64_deb" "rpm x86_64 $x86_64_rpm" "rpm aarch64 $aarch64_rpm"; do
    read -r format arch name <<<"$package"
    check "the $arch $format package holds the installed tree" "${format}_lists" "$dist/$name" < <("${format}_entries")
    check "every entry of the $arch $format package belongs to root" "${format}_owned_by_root" "$dist/$name"
    check "the $arch $format package is version $version for $arch" "${format}_is" "$dist/$name" "$version" "$arch"
done
for package in "$x86_64_rpm" "$aarch64_rpm"; do
    check "$package is MIT-licensed" rpm_field "$dist/$package" LICENSE MIT
done
check "the installer holds the program and its documents" msi_lists "$dist/$windows_msi" <<END
ratiogen/ratiogen.exe
ratiogen/ratiogen.html
ratiogen/README.md
ratiogen/LICENSE
ratiogen/CHANGELOG.md
END
check "the installer is version $version" msi_property "$dist/$windows_msi" ProductVersion "$version"
check "the installer's files have short names, and the program its version" msi_lists_files "$dist/$windows_msi" <<END
ratiogen.exe ratiogen.exe $version.0 1033
ratiogen.html RATIOG~1.HTM|ratiogen.html
README.md README.md
LICENSE LICENSE
CHANGELOG.md CHANGE~1.MD|CHANGELOG.md
END
check "every GUID in the installer is in upper case" msi_guids_upper_case "$dist/$windows_msi"

mkdir -p "$unpacked"
for archive in "$linux.tar.gz" "$arm.tar.gz" "$windows.zip"; do
    (cd "$unpacked" && cmake -E tar xf "$dist/$archive")
done
program=$unpacked/$linux/bin/ratiogen arm_program=$unpacked/$arm/bin/ratiogen exe=$unpacked/$windows/ratiogen.exe

check "the Linux program is a static, stripped x86-64 one" static_and_stripped "$program" "x86-64"
check "the ARM program is a static, stripped 64-bit ARM one" static_and_stripped "$arm_program" "ARM aarch64"
check "the Windows program is a stripped x86-64 console program" stripped_windows_console "$exe"
check "the Windows program imports only what Windows ships" imports "$exe" <<END
KERNEL32.dll
msvcrt.dll
END
check "the Windows program carries no build time" no_build_time "$exe"
for text in CompanyName ProductName FileDescription ProductVersion FileVersion InternalName OriginalFilename \
    LegalCopyright "$version" "the ratiogen authors" "$(grep -m1 '^Copyright' "$source/LICENSE")"; do
    check "the Windows program's version resource has $text" has_text "$exe" "$text"
done
check "the installer's program is the Windows archive's" msi_holds "$dist/$windows_msi" ratiogen/ratiogen.exe "$exe"
check "the x86-64 RPM package's program is the tarball's" rpm_holds "$dist/$x86_64_rpm" /usr/bin/ratiogen "$program"
check "the ARM RPM package's program is the tarball's" rpm_holds "$dist/$aarch64_rpm" /usr/bin/ratiogen "$arm_program"
check "no build path in the programs" no_build_path "$source" "$program" "$arm_program" "$exe"
check "no build path in the .buildinfo" no_build_path "$source" "$dist/$buildinfo"
check "the manual page is clean" clean_manual "$unpacked/$linux/share/man/man1/ratiogen.1"
check "the manual page gives the version" contains "$unpacked/$linux/share/man/man1/ratiogen.1" "$version"
check "the Windows archive's manual is a page with the options" contains "$unpacked/$windows/ratiogen.html" "--seed"
# The README that ships is a user's: no command that builds ratiogen, which fails outside its source tree.
for readme in "$unpacked/$linux/share/doc/ratiogen/README.md" "$unpacked/$windows/README.md"; do
    check "$(basename "$(dirname "$readme")")'s README is a user's" users_readme "$readme" "$version"
done
exit "$failed"
