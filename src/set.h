// The set a run writes: tests first_test to last_test, each a line count below
// count_modulus and that many lines "a b", with a from 1 to a_modulus and
// b = k * a for a multiplier k from 1 to k_modulus.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "output.h"

constexpr int first_test = 15, last_test = 35, test_count = last_test - first_test + 1;
constexpr int count_modulus = 101, a_modulus = 20, k_modulus = 50;

// The name a test's file is formatted into just before it is opened.
extern char infile[128];

// The names of test N's files, ".N.in" and ".N.out".
std::string in_name(int N);
std::string out_name(int N);

constexpr size_t digits(int value) { return value < 10 ? 1 : 1 + digits(value / 10); }

// The largest files a run writes, on either platform (CR LF counted): a
// reader need look no further.
constexpr size_t largest_input =
    digits(count_modulus - 1) + 2 +
    (count_modulus - 1) * (digits(a_modulus) + 1 + digits(a_modulus * k_modulus) + 2);
constexpr size_t largest_answer = digits(count_modulus - 1);

// Each test's pairs, by test number.
using Pairs = std::vector<std::pair<int, int>>;
using SetPairs = std::map<int, Pairs>;

// Draws the set of seed from the target's generator and writes its files
// into the sink.
void write_set(unsigned seed, Sink &sink);

// The files seed writes on the target platform, by name, byte for byte as
// stored, drawn in memory by the code that writes them.
std::map<std::string, std::string> set_in_memory(unsigned seed);

// The tests seed draws on the target platform, as numbers only, from the
// generator written out for it, which draws what the C runtime's does,
// faster.
SetPairs drawn_set(unsigned seed);

// Which of the tests given (by number, from first_test; null for none) seed
// draws on the target platform, pair for pair: bit N - first_test of the
// mask. The draws are compared as they come, with nothing kept, which makes
// a search over many seeds fast.
std::uint32_t tests_drawn_alike(unsigned seed, const std::array<const Pairs *, test_count> &tests);

// The line counts of the tests seed draws, as drawn_set draws them, their
// pairs passed over.
std::array<int, test_count> drawn_counts(unsigned seed);
