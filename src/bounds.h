// What a set's tests reach, as numbers only: the bounds of the draws, the
// tests with the same input, and whether a set covers both.
#pragma once

#include <string>
#include <vector>

#include "set_shape.h"

// The bounds of the draws that no test reaches, in order: n=0, n=100, a=1,
// a=20, k=1, k=50.
std::vector<std::string> missed_bounds(const SetPairs &tests);

// The tests with the same pairs, and so the same input file, in groups of two
// or more, each in order, the groups in the order of their first tests.
std::vector<std::vector<int>> same_inputs(const SetPairs &tests);

// A test whose values lie past what a run draws, by its index, with the
// first such value: "n = 200", "a = 25", "b = 1300, above 50a".
struct PastDraw {
    int index = 0;
    std::string value;
};
std::vector<PastDraw> past_draws(const SetPairs &inputs);

// Whether a set reaches every bound and has no two tests alike.
bool covers(const SetPairs &tests);
