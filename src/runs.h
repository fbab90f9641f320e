// Which run made a set on disk: the comparison with a seed's set, the seed
// found from the files' times, and the tests that another run left.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "form.h"
#include "os.h"

// The files of a set as read, by name.
using Files = std::map<std::string, FileRead>;

// Compares each whole test with the files that seed writes, and gives a test
// that differs the fault of where it parts from them.
void compare_with_seed(std::vector<Test> &tests, const Files &files, unsigned seed);

// The seed line of a check against seed, once compare_with_seed has judged
// the tests: "seed: S" where every test is that seed's, else how many are
// and which are not, whole or faulty: "seed: S for 18 of 21 tests (not
// 15-17)", "seed: S for none of 21 tests (not 15-35)".
std::string given_seed_line(const std::vector<Test> &tests, unsigned seed);

// Finds the seed of the set among the seconds its files were written in, and
// marks the tests of another run than the set's when two runs left it mixed,
// saying so on standard error. Returns the seed line of the report.
std::string find_seed(std::vector<Test> &tests, const Files &files);
