// What a set's tests reach, as numbers only: the bounds of the draws, the
// tests with the same input, and whether a set covers both.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "set_shape.h"

// The bounds of the draws that no test reaches, in order: n=0, n=100, a=1,
// a=20, k=1, k=50.
std::vector<std::string> missed_bounds(const SetPairs &tests);

// The tests with the same pairs, and so the same input file, in groups of two
// or more, each in order, the groups in the order of their first tests.
std::vector<std::vector<int>> same_inputs(const SetPairs &tests);

// The line that names the edges of the draws no test reaches, what a setter
// may want to add by hand: "bounds not reached: n=0, a=20", or "bounds: all
// reached".
std::string bounds_line(const SetPairs &tests);

// The tests with the same input, one group a clause, each test by name:
// "tests 16, 21 and 27; tests 18 and 30". Judges' tools warn of them.
// Empty where there are none.
std::string same_input_groups(const SetPairs &tests, const std::function<std::string(int)> &name);

// The line that names them: "same input: tests 16, 21 and 27; tests 18 and
// 30". Empty where there are none.
std::string same_input_line(const SetPairs &tests, const std::function<std::string(int)> &name);

// The line that names the tests whose values lie past what a run draws,
// each by name with the first such value: "beyond the draws' bounds: tests
// 03 (n = 200), 07 (a = 25)". Empty where there are none.
std::string beyond_draws_line(const SetPairs &inputs, const std::function<std::string(int)> &name);

// Whether a set reaches every bound and has no two tests alike.
bool covers(const SetPairs &tests);
