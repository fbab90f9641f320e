// Which run made a set on disk: the comparison with a seed's set, and the
// seed line that says how many of the tests are that seed's.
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
void compare_with_seed(std::vector<TestResult> &tests, const Files &files, unsigned seed);

// Test numbers as ranges: "15-17, 20".
std::string ranges(const std::vector<int> &numbers);

// The seed line of a set: "seed: S" where all of its tests are that seed's,
// else how many are and which are not, those of no fault (others) and the
// faulty ones, so that the tests counted and named are the set: "seed: S for
// 18 of 21 tests (not 15-17; 20 faulty)", "seed: S for none of 21 tests (not
// 15-35)".
std::string seed_line(unsigned seed, int of_seed, const std::vector<int> &others,
                      const std::vector<int> &faulty);

// The seed line of a check against seed, once compare_with_seed has judged
// the tests.
std::string given_seed_line(const std::vector<TestResult> &tests, unsigned seed);
