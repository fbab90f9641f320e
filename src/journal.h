// The journal of an export: what it is about to do to a package, written
// whole before its first rename and removed after its last, so that the
// next export finds an export stopped midway and finishes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Its name under the package's directory, beside the record.
constexpr char journal_name[] = "ratiogen-export-journal.txt";

// One step: the file at target (under the package's directory) replaced by
// the temporary file of that name beside it, or removed where temporary is
// empty. was is the checksum of what target held before, empty for nothing:
// a file that holds anything else by then is the setter's, and stays.
struct Step {
    std::string target, temporary, was;
};

struct Journal {
    std::string layout; // the export's format
    std::vector<Step> steps;
};

// The journal as its file holds it, LF line endings.
std::string journal_text(const Journal &journal);

// The journal a file holds, or none, with the fault in fault and its line in
// line (0 where none applies).
std::optional<Journal> parse_journal(const std::string &text, std::string &fault, int &line);
