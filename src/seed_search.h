// Which run made a set whose seed is not given: the seed found from the
// files' times, and the tests that another run left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runs.h"

// Finds the seed of the set among the seconds its files were written in, and
// marks the tests of another run than the set's when two runs left it mixed,
// saying so on standard error. Returns the seed line of the report.
std::string find_seed(std::vector<TestResult> &tests, const Files &files);

// The seed find_seed finds, or none, saying nothing and marking no test.
std::optional<unsigned> seed_of_times(const std::vector<TestResult> &tests, const Files &files);
