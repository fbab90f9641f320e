// What an export says once its files are in place: where it wrote them, and
// what the judge will import from the package.
#pragma once

#include <string>

#include "findings.h"
#include "layout.h"
#include "package.h"
#include "record.h"

// "21 tests written to pkg/data/secret", naming the metadata file too where
// the export wrote it there first.
std::string written_line(const std::string &dir, const Layout &layout, size_t tests, bool new_metadata);

// What the judge will import, as a line begins: "the judge will import 35
// tests", or no tests where its import fails ("...: its import fails at
// pkg/tests/05, which is missing").
std::string imported_line(const Layout &layout, const Import &import, const std::string &dir);

// The metadata file's fault, as a message names it: "pkg/task.yaml:3: ...".
std::string metadata_fault(const Layout &layout, const std::string &dir, const Import &import);

// Reads the package in dir as its judge imports it, for that report.
ImportReport report_import(const Layout &layout, const std::string &dir, const Record &record);
