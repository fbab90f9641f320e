// The shape of the set a run writes, as numbers and names alone: tests
// first_test to last_test, each a line count below count_modulus and that
// many lines "a b", with a from 1 to a_modulus and b = k * a for a
// multiplier k from 1 to k_modulus; their files' names and largest sizes.
// For the rooms that need no more of set.h, which draws and writes it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr int first_test = 15, last_test = 35, test_count = last_test - first_test + 1;
constexpr int count_modulus = 101, a_modulus = 20, k_modulus = 50;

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

// The draws of a test from a generator: its line count, and each line's a
// and then b = k * a.
template <class Generator> int draw_count(Generator &next) { return next() % count_modulus; }

template <class Generator> std::pair<int, int> draw_pair(Generator &next) {
    int a = next() % a_modulus + 1;
    int b = (next() % k_modulus + 1) * a;
    return {a, b};
}

// Each test's pairs, by test number.
using Pairs = std::vector<std::pair<int, int>>;
using SetPairs = std::map<int, Pairs>;
