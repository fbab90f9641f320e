// Checks a set on disk before a judge sees it, writing nothing.
#pragma once

#include <optional>

// Checks tests 15 to 35 in the current directory: each input file exactly as
// a run writes one, each answer file holding the answer the tally gives for
// its input, and, given the seed the files were kept in memory from, every
// file byte for byte as that seed writes it. Names the first fault of each
// damaged file on standard error, prints a table of the tests on standard
// output, and returns the exit status: 0 when every test is whole and right,
// else 1.
int check_set(const std::optional<unsigned> &seed);
