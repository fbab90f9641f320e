# Turns CHANGELOG.md into a package's changelog: one entry per version, with
# its items. With format=debian, Debian's changelog: the newest entry dated
# `date`, the release's time, older ones the start of the day CHANGELOG.md
# gives. With format=rpm, the %changelog section that rpmbuild reads, each
# entry dated the day CHANGELOG.md gives, and "%" doubled, since rpm would
# read it as a macro.
# Usage: awk -v format=debian|rpm -v maintainer=NAME_AND_ADDRESS [-v date=RFC2822_DATE] -f changelog.awk CHANGELOG.md
function day_date(day, layout, command, formatted) {
    command = "date -u -d '" day " 00:00:00' '" layout "'"
    command | getline formatted
    close(command)
    return formatted
}
function close_entry() {
    if (format == "debian" && version != "")
        printf "\n -- %s  %s\n", maintainer, entries++ ? day_date(day, "+%a, %d %b %Y %T %z") : date
}
/^## / {
    close_entry()
    if (version != "")
        print ""
    version = $2
    day = $4
    if (format == "debian")
        printf "ratiogen (%s) unstable; urgency=medium\n\n", version
    else
        printf "* %s %s - %s-1\n", day_date(day, "+%a %b %d %Y"), maintainer, version
    next
}
version == "" { next }
format == "rpm" { gsub(/%/, "%%") }
/^- / { if (format == "debian") sub(/^- /, "  * "); print; next }
/^  [^ ]/ { if (format == "debian") sub(/^  /, "    "); print; next }
END { close_entry() }
