// Which run made a set whose seed is not given: the seed found from the
// files' times, and the tests that another run left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "findings.h"
#include "platform.h"
#include "runs.h"

// The seed of a set and, where two runs or more left it mixed, the runs.
struct FoundSeed {
    SeedFinding finding;
    std::vector<MixedRun> mixed;
};

// Finds the seed of the platform's set among the seconds its files were written in, and
// marks the tests of another run than the set's when two runs left it mixed.
FoundSeed find_seed(std::vector<TestResult> &tests, const Files &files, Platform platform);

// The seed find_seed finds, or none, saying nothing and marking no test.
std::optional<unsigned> seed_of_times(const std::vector<TestResult> &tests, const Files &files,
                                      Platform platform);
