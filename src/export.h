// Puts a checked set into a judge's package, in the layout that judge reads.
#pragma once

#include <string>

#include "check.h"
#include "findings.h"
#include "layout.h"

// Writes the set that check_set read into dir, in the layout, test 15 as the
// package's test first: each input file with LF line endings, each answer
// followed by LF, creating dir and its folders as needed, the judge's
// metadata file, and the export's record of what it wrote, the set's seed
// line among it. It holds dir for itself alone meanwhile. The earlier
// export's files that this one does not write again are removed where
// unchanged; a file of the setter's at a name it would write is never
// replaced: it refuses, naming the file and the way out, with status 1 and
// nothing written. Every file is written under a temporary name beside its
// own, and all are put in place once every one is whole on the disk, so a
// failure leaves the package as it was; it names the file and exits with 1.
// Its report says where the tests went and, last, what the judge will
// import. Tests with the same input are noted, with the way out, since
// judges' tools warn of them.
ExportReport export_set(const Layout &layout, const std::string &dir, int first, const Checked &checked);

// The report of an export of a set whose check failed: not exported into dir.
ExportReport refuse_export(const std::string &dir);
