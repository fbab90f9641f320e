// The judges' layouts: where each judge keeps a package's tests, how it
// numbers them, and the metadata file it needs beside them.
#pragma once

#include <optional>
#include <string>

// The file of each test, relative to the package's directory: what comes
// before its number and after it.
struct Named {
    const char *before, *after;
};

// How a judge finds a package's tests.
enum class Reading {
    ByName,    // every test file there is, in the order of their names as text
    UpToCount, // from the lowest number up to the metadata's count, failing whole at a file missing
};

struct Layout {
    const char *format; // its name on the command line
    Named input, answer;
    int default_first;                // the number of test 15 when none is given
    int lowest;                       // the smallest number a test may have
    int width;                        // the digits a number has at least
    const char *metadata;             // the metadata file, under the package's directory
    const char *samples = nullptr;    // the folder of the samples, for a judge that reads them apart
    Reading reading;                  // how the judge finds the tests
    const char *judge;                // the judge, by name, for a note ("CMS's import")
    const char *count_name = nullptr; // the metadata's count of tests, as the file names it ("n_input")
    // Its text for a package named name whose last test is numbered last.
    std::string (*describe)(const std::string &name, int last);
    // Whether the metadata file holds the package's count of tests, and so
    // is written anew when an export numbers them otherwise.
    bool counts_tests() const { return count_name != nullptr; }
};

// The largest number of a test in a package, which keeps two digits, and
// so of test 15: 79 + 20.
constexpr int largest_number = 99, largest_first = largest_number - 20;

// The layout of that name, or nullptr.
const Layout *layout_named(const std::string &format);

// The names of every layout, for a usage error: "icpc, polygon, cms".
std::string layout_names();

// Every layout, for the help: each with its files, "icpc (data/secret/N.in,
// data/secret/N.ans)", and their metadata files, "problem.yaml, problem.xml
// or task.yaml".
std::string layouts_shown();
std::string metadata_names();

// The file of the test numbered number, relative to the package's directory.
std::string name_of(const Layout &layout, const Named &file, int number);

// The metadata file of a package named name whose tests are numbered up to
// last: its text, as the judge reads it, with LF line endings.
// Each control character and each byte that is not UTF-8 in the name becomes _, so
// that every judge's parser reads the file.
std::string metadata_text(const Layout &layout, const std::string &name, int last);
