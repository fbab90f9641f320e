// The tests an export writes, the set's and the hand-made ones beside it,
// and where each goes in a package numbered from a first number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "layout.h"
#include "package.h"
#include "record.h"

// A test as an export writes it: its number in the run's folder (15 to 35
// the set's), its files' bytes in a package (LF line endings, a newline
// after the answer), and whether the setter made it by hand.
struct ExportedTest {
    int number;
    std::string input, answer;
    bool hand_made;
};

// What an export writes into, and from: the package's directory, its
// layout, the last export's record there, the tests it writes, and the
// folders it made for the directory, outermost first.
struct Into {
    const std::string &dir;
    const Layout &layout;
    const Record &earlier;
    const std::vector<ExportedTest> &tests;
    const std::vector<std::string> &made;
};

// The set's test N as an export writes it, from its files as the platform
// stores them.
ExportedTest set_test(int N, const std::string &input, const std::string &answer, Platform platform);

// The set's tests and the hand-made ones beside it, in the order of their
// numbers.
std::vector<ExportedTest> exported_tests(const Checked &checked);

// The package's number of the folder's test N, test 15 numbered first.
int package_number(int N, int first);

// The path under the package's directory of the input or answer file of
// the folder's test N, test 15 numbered first, in the layout.
std::string package_path(const Layout &layout, int N, bool input, int first);
std::string exported_path(const Into &into, const ExportedTest &test, bool input, int first);

// Where, numbered from first, a test would fall outside the numbers a
// package's tests have: the fault, or "" where none does, and the nearest
// --first that fits in fits, none where none does.
std::string numbered_outside(const Into &into, int first, std::optional<int> &fits);

// The last test the program's metadata counts where the export's last is
// last: the setter's tests that follow it in the package too, each file of
// theirs there and none of an earlier export's, which this one removes.
int counted_last(const Into &into, int last);

// Whether the metadata file, which holds there (none: not there), is the
// program's to write: none is there, or the earlier export's as it wrote it.
bool owns_metadata(const Into &into, const std::optional<std::string> &there);

// The text of the metadata file the program writes for the export numbered
// from first, where the file holds there (none: not there): the one there
// where it holds no count, else the program's own, counting up to the last
// test that counted_last gives.
std::string own_metadata_text(const Into &into, const std::optional<std::string> &there, int first);

// What the judge will make of the package as an export numbered from first
// leaves it: its import, the first test the export writes that it would not
// import (none where it imports all), and where its import would fail at a
// missing file, the numbers up to its count whose files would be missing,
// and whether both files of each are, so that tests of the folder could
// fill them.
struct Foreseen {
    Import import;
    std::optional<ExportedTest> missed;
    std::vector<int> gaps;
    bool gaps_fillable = true;
};
Foreseen foresee(const Into &into, int first);
