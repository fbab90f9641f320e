// Puts a checked set into a judge's package, in the layout that judge reads.
#pragma once

#include <string>

#include "layout.h"

// Writes the set that check_set read into dir, in the layout, test 15 as the
// package's test first: each input file with LF line endings, each answer
// followed by LF, creating dir and its folders as needed, and the judge's
// metadata file where dir has none. Every file is written under a temporary
// name beside its own, and all are renamed over theirs once every one is
// whole on the disk, so a failure to write leaves the package as it was; it
// names the file and exits with 1. Prints where the tests went, and notes on
// standard error the tests below first that a judge reading from its lowest
// number would miss.
void export_set(const Layout &layout, const std::string &dir, int first);

// Says, as the report's last line, that a set whose check failed was not
// exported into dir.
void refuse_export(const std::string &dir);
