// Changes to a package's files made together or not at all: each new file
// written whole under a temporary name, then every one put in place, and all
// put back as they were where one cannot be. A journal of the renames,
// written before the first, lets the next export finish a killed one.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "beneath.h"

// One change to a file under the package's directory: its new bytes, or
// none to remove it, and what it holds before, to put back (none where
// nothing is there).
struct Change {
    std::string relative; // as the journal names it
    std::optional<std::string> bytes, was;
};

// Makes the changes in order, each beneath the package's directory (but
// for a regular file that holds its new bytes already, left as it is): writes
// every new file under a temporary name beside its own, flushes them to the
// disk, writes the journal, which names the layout, then renames each over
// its file (replacing a symbolic link there, never following it) or removes
// the file. Where a step fails, the files already changed are put back
// (each old file itself, by a rename from a second name it was given
// before, where the file system has such links), and the file and the
// reason are named, with each file that could not be put back, and the
// program exits with 1. The entries of each folder a file was renamed into
// or removed from are flushed after, and the journal removed.
void commit(Beneath &package, const std::vector<Change> &changes, const std::string &layout);

// Removes, from the folder under the package's directory, the temporary
// files of the names given that exports stopped before renaming them left:
// with the package locked, every one is a dead export's, whatever its
// process number. Nothing else is touched.
void remove_dead_temporaries(Beneath &package, const std::string &folder, const std::set<std::string> &names);

// The temporary file that the attempt-th try writes a file of path under
// before it is renamed: ".NAME.ratiogen-PID-K" beside it.
std::string temporary_of(const std::string &path, unsigned attempt);

// The name of the file that a temporary file of that name was written for
// ("15.in" for ".15.in.ratiogen-12-0"), or "" for a name of no temporary.
std::string temporary_for(const std::string &name);
