# Sourced with the version in $version: sets a variable for each file of the
# release (KEY to its name, as packaging/release-names gives them) and
# release_files to all of them, in that order.
release_files=()
while read -r key name; do
    case $key in '#'* | '') continue ;; esac
    printf -v "$key" '%s' "${name//@VERSION@/$version}"
    release_files+=("${!key}")
done <"$(dirname "${BASH_SOURCE[0]}")/release-names"
