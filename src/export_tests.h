// The tests an export writes, the set's and the hand-made ones beside it,
// and where each goes in a package numbered from a first number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "layout.h"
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
// layout, the last export's record there, and the tests it writes.
struct Into {
    const std::string &dir;
    const Layout &layout;
    const Record &earlier;
    const std::vector<ExportedTest> &tests;
};

// The set's tests and the hand-made ones beside it, in the order of their
// numbers.
std::vector<ExportedTest> exported_tests(const Checked &checked);

// The package's number of the folder's test N, test 15 numbered first.
int package_number(int N, int first);

// The path under the package's directory of a test's input or answer file.
std::string exported_path(const Into &into, const ExportedTest &test, bool input, int first);

// Where, numbered from first, a test would fall outside the numbers a
// package's tests have: the fault, or "" where none does, and the nearest
// --first that fits in fits, none where none does.
std::string numbered_outside(const Into &into, int first, std::optional<int> &fits);

// The last test the program's metadata counts where the export's last is
// last: the setter's tests that follow it in the package too, each file of
// theirs there and none of an earlier export's, which this one removes.
int counted_last(const Into &into, int last);
