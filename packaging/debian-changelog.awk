# Turns CHANGELOG.md into Debian's changelog format: one entry per version,
# its items as "*" lines. The newest entry is dated `date`, the release's
# time; older ones the start of the day CHANGELOG.md gives.
# Usage: awk -v maintainer=NAME_AND_ADDRESS -v date=RFC2822_DATE -f debian-changelog.awk CHANGELOG.md
function close_entry() {
    if (version != "")
        printf "\n -- %s  %s\n", maintainer, entries++ ? day_date(day) : date
}
function day_date(day, command, formatted) {
    command = "date -u -R -d '" day " 00:00:00'"
    command | getline formatted
    close(command)
    return formatted
}
/^## / {
    close_entry()
    if (version != "")
        print ""
    version = $2
    day = $4
    printf "ratiogen (%s) unstable; urgency=medium\n\n", version
    next
}
version == "" { next }
/^- / { sub(/^- /, "  * "); print; next }
/^  [^ ]/ { sub(/^  /, "    "); print; next }
END { close_entry() }
