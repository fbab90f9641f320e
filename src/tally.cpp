#include "tally.h"

#include <algorithm>
#include <numeric>

std::map<std::pair<int, int>, int> A;

// Euclid's algorithm by remainders. Once either value is 0 the loop stops
// and the sum is the other one.
int gcd(int a, int b) {
    while (a * b > 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    return a + b;
}

void tally(int a, int b, int &mx) {
    int g = gcd(a, b);
    int count = ++A[{a / g, b / g}];
    if (count > mx)
        mx = count;
}

Answer answer_of(const std::vector<std::pair<int, int>> &pairs) {
    A.clear();
    int mx = 0;
    for (const auto &[a, b] : pairs)
        tally(a, b, mx);
    // Each key is (1, k), in order of k, since b is k times a: the first
    // with the largest count has the smallest multiplier.
    for (const auto &[pair, count] : A)
        if (count == mx)
            return {mx, pair.second};
    return {};
}

void PairTally::add(int a, int b) {
    const int g = b % a == 0 ? a : std::gcd(a, b);
    const int first = a / g, second = b / g;
    int &count = first == 1 && second < small_multipliers
                     ? by_multiplier[static_cast<size_t>(second)]
                     : counts[static_cast<std::uint64_t>(first) << 32 | static_cast<std::uint32_t>(second)];
    most = std::max(most, ++count);
}
