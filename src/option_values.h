// The values of the command line's options, each read or refused with a
// usage error that names the word as it was typed.
#pragma once

#include <string>
#include <vector>

#include "layout.h"
#include "platform.h"

// A usage error found deep in the reading of the words, carried up to
// parse_options, which returns it.
struct UsageProblem {
    std::string problem;
};

// Throws the usage error.
[[noreturn]] void usage(const std::string &problem);

// The seed is decimal digits only, and fits srand's 32-bit unsigned parameter:
// anything else would draw from a seed the user did not write.
unsigned parse_seed(const std::string &text);

// The package's number of test 15, from the layout's lowest to largest_first.
int parse_first(const std::string &text, const Layout &layout);

// The number of the one test --test writes, from first_test to last_test.
int parse_test_number(const std::string &text);

// How Windows programs are asked for help: "/?" where an option may stand,
// not as an option's value nor after "--".
bool asks_for_help(const char *word);

// The platform, or the layout of a format, by its name; "package" or
// "export" says which format the layout's is in the error.
Platform platform_named(const std::string &name);
const Layout *layout_of(const std::string &name, const char *what);

// The directory an option names, the first operand, taken from them: it
// must be given (else the error needed), and not be an empty word (else the
// error empty).
std::string directory(std::vector<std::string> &operands, const std::string &needed,
                      const std::string &empty);
