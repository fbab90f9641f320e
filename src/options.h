// The command line: --seed, --check, --help and --version.
#pragma once

#include <optional>

struct Options {
    std::optional<unsigned> seed; // none to seed from the clock
    bool check = false;           // check the set in the directory, writing nothing
};

// What the command line asks for. Shows the help or the version and exits,
// or exits with 2 on a usage error, before any file is touched.
Options parse_options(int argc, char **argv);
