# Sourced by scripts/build, scripts/test and scripts/dist. `need COMMAND
# [PACKAGE...]` notes the Debian packages (by default the command's name)
# that bring a command that is missing, and `need_header HEADER PACKAGE` the
# one that brings a missing header; install_needed installs them with
# apt-get, as root on a Debian-like system, or names them; program_needs
# needs what building the program takes, release_needs what scripts/dist
# runs.
missing=() lacking=()
# What the package tools run lies in the system folders, which a minimal PATH
# (env -i, a CI runner's) lacks.
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
need() {
    local command=$1
    shift
    (($#)) || set -- "$command"
    if ! command -v "$command" >/dev/null 2>&1; then
        missing+=("$@")
        lacking+=("$command (package $*)")
    fi
}

need_header() {
    if [ ! -f "/usr/include/$1" ]; then
        missing+=("$2")
        lacking+=("$1 (package $2)")
    fi
}

install_needed() {
    ((${#missing[@]})) || return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: ${missing[*]}"
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null; } ||
            echo "Could not install all of: ${missing[*]}" >&2
    else
        echo "Missing: ${lacking[*]}" >&2
    fi
}

program_needs() {
    need cmake
    need g++
    need_header xxhash.h libxxhash-dev
    need_header yaml.h libyaml-dev
    need_header expat.h libexpat1-dev
}

release_needs() {
    program_needs
    need git
    need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
    need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
    need mandoc
    need zip
    need dpkg-deb dpkg
    need start-stop-daemon dpkg
    need ldconfig libc-bin
    need wixl
    need msibuild msitools
    need faketime
    need rpmbuild rpm
    need python3
    need dpkg-source dpkg-dev
    [ "$(id -u)" -eq 0 ] || need fakeroot
}
