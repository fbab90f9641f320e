// The judges' layouts: where each judge keeps a package's tests, how it
// numbers them, and the metadata file it needs beside them.
#pragma once

#include <string>

// A file of each test, relative to the package's directory: what comes
// before its number and after it.
struct Named {
    const char *before, *after;
};

struct Layout {
    const char *format; // its name on the command line
    Named input, answer;
    int default_first;    // the number of test 15 when none is given
    int lowest;           // the smallest number a test may have
    int width;            // the digits a number has at least
    const char *metadata; // the metadata file, under the package's directory
    // Its text for a package named name whose last test is numbered last.
    std::string (*describe)(const std::string &name, int last);
    // Where the judge reads tests from its lowest number on, and so wants
    // every one of them: what a note says of it ("CMS reads tests from 0 on").
    // nullptr where any numbers will do.
    const char *reads_from_lowest;
};

// The largest number of test 15 in a package: 79 + 20 keeps two digits.
constexpr int largest_first = 79;

// The layout of that name, or nullptr.
const Layout *layout_named(const std::string &format);

// The names of every layout, for a usage error: "icpc, polygon, cms".
std::string layout_names();

// A file of the test numbered number, relative to the package's directory.
std::string name_of(const Layout &layout, const Named &file, int number);

// The metadata file of a package named name whose tests 15 to 35 are
// numbered from first: its text, as the judge reads it, with LF line endings.
std::string metadata_text(const Layout &layout, const std::string &name, int first);
