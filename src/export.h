// Puts a checked set into a judge's package, in the layout that judge reads.
#pragma once

#include <string>

// A file of each test, relative to the package's directory: what comes
// before its number and after it.
struct Named {
    const char *before, *after;
};

// Where a judge keeps test N.
struct Layout {
    const char *format; // its name on the command line
    Named input, answer;
    int offset; // added to N: -1 where the judge numbers tests from 0
};

// The layout of that name, or nullptr.
const Layout *layout_named(const std::string &format);

// The names of every layout, for a usage error: "icpc, polygon, cms".
std::string layout_names();

// Writes the set that check_set read into dir, in the layout: each input file
// with LF line endings, each answer followed by LF, creating dir and its
// folders as needed. Every file is written under a temporary name beside its
// own, and all are renamed over theirs once every one is whole on the disk,
// so a failure to write leaves the package as it was; it names the file and
// exits with 1. Prints where the tests went.
void export_set(const Layout &layout, const std::string &dir);

// Says, as the report's last line, that a set whose check failed was not
// exported into dir.
void refuse_export(const std::string &dir);
