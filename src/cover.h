// Sets drawn in memory, as numbers only: a seed's tests, the bounds of the
// draws a set reaches, its tests with the same input, and the first seed
// whose set reaches every bound with no two tests alike.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Each test's pairs, by test number.
using Pairs = std::vector<std::pair<int, int>>;
using SetPairs = std::map<int, Pairs>;

// The tests seed draws on the target platform, from the generator written out
// for it, which draws what the C runtime's does, faster.
SetPairs drawn_set(unsigned seed);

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

// The line that names the tests with the same input, one group a clause,
// each test by name: "same input: tests 16, 21 and 27; tests 18 and 30".
// Judges' tools warn of them. Empty where there are none.
std::string same_input_line(const SetPairs &tests, const std::function<std::string(int)> &name);

// Whether a set reaches every bound and has no two tests alike.
bool covers(const SetPairs &tests);

// The most seeds a search for a covering one draws: far more than the longest
// gap between two, which is under 400 on either platform.
constexpr unsigned cover_search_limit = 100000;

// The first seed at start or after it (4294967295 followed by 0) whose set
// covers, or none within cover_search_limit seeds.
std::optional<unsigned> first_covering(unsigned start);

// The seed a --cover run writes: the first covering one from start on, said
// on standard output ("seed: S"), so that --seed S makes the set again. Where
// none is found, says so and exits with 1, before any file is written.
unsigned choose_covering_seed(unsigned start);
