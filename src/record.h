// The export's record: what the last export wrote into a package, kept in
// the package, so that the next export replaces its own files whole and
// never a setter's.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Its name under the package's directory: a name every judge's tools accept
// (no dot-file), which they leave alone at the package's root.
constexpr char record_name[] = "ratiogen-export.txt";

struct Record {
    std::string layout;                       // the format's name
    int first = 0;                            // the package's number of test 15
    std::string platform;                     // whose set it is: linux or windows
    std::string seed;                         // the set's seed line, as the check gave it
    std::vector<std::string> folders;         // those that exports made, under the package's directory
    std::map<std::string, std::string> files; // each file written, by its path there: its checksum
    std::set<std::string> hand_made;          // those of them from the hand-made tests beside the set
};

// The record as its file holds it, LF line endings.
std::string record_text(const Record &record);

// The record a file holds, or none, with the fault in fault and its line in
// line (0 where none applies).
std::optional<Record> parse_record(const std::string &text, std::string &fault, int &line);
