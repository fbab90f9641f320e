// What a set's tests reach, as numbers only: the bounds of the draws and
// the tests with the same input.
#pragma once

#include <string>
#include <vector>

#include "set_shape.h"

// The bounds of the draws as bits, for a search that tests hundreds of
// sets: those a test reaches by its line count, those one of its pairs
// reaches, and all of them.
unsigned count_bounds(size_t count);
unsigned pair_bounds(std::pair<int, int> pair);
constexpr unsigned all_bounds = (1u << 6) - 1;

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
