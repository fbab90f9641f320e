// An export stopped midway, found by the journal it left, and finished as
// it would have finished: the next export does so before anything else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "beneath.h"

// The path of the journal of the package in dir.
std::string journal_path(const std::string &dir);

// Finishes the export whose journal the package's directory holds, where one does: each file
// whose temporary still stands beside it is renamed over it where it holds
// what it held before the export, else the temporary is removed and the
// file kept; each file to remove is removed where it holds what it held.
// Returns the files kept, or none where no export was stopped. A journal
// that cannot be read, or that names a path no export of its layout writes,
// is named as a fault, and the program exits with 1, the package untouched.
std::optional<std::vector<std::string>> finish_stopped_export(Beneath &package);
