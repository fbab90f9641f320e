# Turns CHANGELOG.md into the %changelog of the rpm spec: one entry per
# version, dated the day CHANGELOG.md gives, its items as "-" lines.
# A "%" is doubled, since rpm would read it as a macro.
# Usage: awk -v maintainer=NAME_AND_ADDRESS -f rpm-changelog.awk CHANGELOG.md
function day_date(day, command, formatted) {
    command = "date -u -d '" day "' '+%a %b %d %Y'"
    command | getline formatted
    close(command)
    return formatted
}
/^## / {
    if (version != "")
        print ""
    version = $2
    printf "* %s %s - %s-1\n", day_date($4), maintainer, version
    next
}
version == "" { next }
/^- / { gsub(/%/, "%%"); print; next }
/^  [^ ]/ { gsub(/%/, "%%"); print; next }
