// Which run made a set on disk: the comparison with a seed's set, and how
// many of the tests are that seed's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "findings.h"
#include "form.h"
#include "os.h"
#include "platform.h"

// The files of a set as read, by name.
using Files = std::map<std::string, FileRead>;

// Compares each whole test with the files that seed writes on the platform, and gives a test
// that differs the fault of where it parts from them.
void compare_with_seed(std::vector<TestResult> &tests, const Files &files, unsigned seed, Platform platform);

// The seed finding of a check against seed, once compare_with_seed has
// judged the tests: the whole tests that differ are other runs'.
SeedFinding given_seed_finding(const std::vector<TestResult> &tests, unsigned seed);
