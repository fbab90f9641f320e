// Whose each file of a package is: the last export's, where its record lists
// it with the bytes it has, or else the setter's, which an export never
// replaces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commit.h"
#include "layout.h"
#include "record.h"

// The bytes of the file at path, where one is there (read through a symbolic
// link, never written through). Any folder or anything else at the name, a
// file larger than any an export writes, or a name whose state cannot be
// read, is named as a fault, and the program exits with 1.
std::optional<std::string> contents(const std::string &path);

// Whether an export of the layout writes a file at relative under the
// package's directory: a test's, or the metadata file.
bool written_by_exports(const Layout &layout, const std::string &relative);

// The record of the package's last export, or an empty one where there is
// none. The record that cannot be read is named as a fault.
Record read_record(const std::string &dir);

// Why the file at relative under dir, which holds there (none where it is
// not there), may not be replaced by bytes ("pkg/x is not in pkg's export
// record (...)"), or "" where it may: it is not there, holds those bytes
// already, or is the earlier export's as its record has it.
std::string why_kept(const std::string &dir, const Record &earlier, const std::string &relative,
                     const std::optional<std::string> &there, const std::string &bytes);

// What becomes of the earlier export's files that this one does not write
// again: each is removed where it is as that export wrote it; a test one of
// whose files changed since is kept whole, its changed files named in kept.
struct Leftovers {
    std::vector<Change> removals;
    std::vector<std::string> kept;
};
// The metadata file of this export's layout is left out: its own rules hold.
Leftovers earlier_files(const std::string &dir, const Record &earlier, const Record &now,
                        const std::string &metadata);
