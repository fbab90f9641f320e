// The set a run writes: tests first_test to last_test, each a line count below
// count_modulus and that many lines "a b", with a from 1 to a_modulus and
// b = k * a for a multiplier k from 1 to k_modulus.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

constexpr int first_test = 15, last_test = 35, test_count = last_test - first_test + 1;
constexpr int count_modulus = 101, a_modulus = 20, k_modulus = 50;

// The names of test N's files.
std::string in_name(int N);
std::string out_name(int N);

constexpr size_t digits(int value) { return value < 10 ? 1 : 1 + digits(value / 10); }

// The largest files a run writes, on either platform (CR LF counted): a
// reader need look no further.
constexpr size_t largest_input =
    digits(count_modulus - 1) + 2 +
    (count_modulus - 1) * (digits(a_modulus) + 1 + digits(a_modulus * k_modulus) + 2);
constexpr size_t largest_answer = digits(count_modulus - 1);

// The draws of a test, from the target's generator: its line count, and
// each line's a and then b = k * a.
int draw_count();
std::pair<int, int> draw_pair();

// Draws the set of seed from the target's generator and writes its files:
// into the current directory, or into memory once keep_in_memory() is called.
void write_set(unsigned seed);
