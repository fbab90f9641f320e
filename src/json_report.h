// A check's report as one JSON document, for scripts and CI: the values
// of the text report, by its own words, with "format": 1.
#pragma once

#include <string>

#include "findings.h"

// Text as a JSON string, in double quotes: control bytes escaped, and each
// byte that is no part of well-formed UTF-8 given as U+FFFD.
std::string json_string(const std::string &text);

// The documents of a set's check, a package's check, and an export with
// the check of the set it wrote (or refused).
std::string set_report_json(const SetReport &report);
std::string package_report_json(const PackageReport &report);
std::string export_report_json(const SetReport &check, const ExportReport &report);
