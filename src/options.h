// The command line: --seed, --help and --version.
#pragma once

#include <optional>

// The seed the command line gives, or none to seed from the clock. Shows the
// help or the version and exits, or exits with 2 on a usage error, before any
// file is touched.
std::optional<unsigned> parse_options(int argc, char **argv);
