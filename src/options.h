// The command line: --seed, --cover, --test, --check (of the set, or of a
// package with --check=FORMAT DIR), --export with --first, --quiet, --json,
// --answer, --platform, --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layout.h"
#include "platform.h"

struct Options {
    std::optional<unsigned> seed;     // none to seed from the clock
    bool check = false;               // check the set in the directory, writing nothing
    const Layout *package = nullptr;  // with check: check the package in package_dir in this layout instead
    bool cover = false;               // write the first covering seed's set from the seed on
    const Layout *layout = nullptr;   // export the set into export_dir in this layout
    std::string export_dir;           // as typed
    std::string package_dir;          // as typed
    int first = 0;                    // the package's number of test 15
    std::optional<Platform> platform; // whose set is meant, if not this platform's
    std::optional<int> test;          // with seed: write this test's input to standard output alone
    bool quiet = false;               // with a check or an export: its closing lines alone, no table
    bool json = false;                // with a check or an export: its report as one JSON document
    bool answer = false;              // print the answer of each input in answer_files
    std::vector<std::string> answer_files; // as typed, "-" for standard input; none for it alone
};

// What the command line asks for: the options of a run, check or export;
// or the text of --help or --version, for standard output; or a usage
// error, for standard error.
struct Command {
    std::optional<Options> options;
    std::string shown, usage_error;
};

// Reads the command line, touching no file.
Command parse_options(int argc, char **argv);
