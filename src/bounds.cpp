/*
 * Tells what a set's pairs reach by folding each test into six bits, one for each bound, and
 * naming the bits left unset. Separate passes over the same map group the tests with equal pairs
 * and find values larger than a run draws.
 */
#include "bounds.h"

#include <map>

namespace {

// The bounds of the draws, one bit each, in this order.
const std::string bound_names[] = {"n=0", "n=" + std::to_string(count_modulus - 1),
                                   "a=1", "a=" + std::to_string(a_modulus),
                                   "k=1", "k=" + std::to_string(k_modulus)};

// The bounds that one test's pairs reach.
unsigned reached(const Pairs &pairs) {
    unsigned bits = count_bounds(pairs.size());
    for (const auto &pair : pairs)
        bits |= pair_bounds(pair);
    return bits;
}

} // namespace

unsigned count_bounds(size_t count) {
    // A count of 0 gives 1 and a count of 100 gives 2; others give 0.
    return (count == 0 ? 1u : 0u) | (count == count_modulus - 1 ? 2u : 0u);
}

unsigned pair_bounds(std::pair<int, int> pair) {
    // The pair (20, 1000) gives 8 for a = 20 and 32 for b = 50a, so 40; (1, 1) gives 4 and 16, so
    // 20.
    const auto [a, b] = pair;
    return (a == 1 ? 4u : 0u) | (a == a_modulus ? 8u : 0u) | (b == a ? 16u : 0u) |
           (b == a * k_modulus ? 32u : 0u);
}

std::vector<std::string> missed_bounds(const SetPairs &tests) {
    unsigned bits = 0;
    for (const auto &[N, pairs] : tests)
        bits |= reached(pairs);
    std::vector<std::string> missed;
    // Bit i stands for bound_names[i], so the names, the bit values above and all_bounds must
    // change together.
    for (unsigned bound = 0; bound < 6; bound++)
        if ((bits & (1u << bound)) == 0)
            missed.push_back(bound_names[bound]);
    return missed;
}

std::vector<std::vector<int>> same_inputs(const SetPairs &tests) {
    std::map<Pairs, std::vector<int>> by_pairs;
    for (const auto &[N, pairs] : tests)
        by_pairs[pairs].push_back(N);
    // The first map is ordered by the pairs' contents, so the groups are keyed again by their
    // lowest test number.
    std::map<int, std::vector<int>> groups; // by their first test
    for (const auto &[pairs, numbers] : by_pairs)
        if (numbers.size() > 1)
            groups[numbers.front()] = numbers;
    std::vector<std::vector<int>> ordered;
    ordered.reserve(groups.size());
    for (const auto &[first, numbers] : groups)
        ordered.push_back(numbers);
    return ordered;
}

std::vector<PastDraw> past_draws(const SetPairs &inputs) {
    std::vector<PastDraw> past;
    for (const auto &[index, pairs] : inputs) {
        // The line count is tested first, and a value found there skips the pairs.
        std::string value = pairs.size() >= count_modulus ? "n = " + std::to_string(pairs.size()) : "";
        for (size_t i = 0; i < pairs.size() && value.empty(); i++) {
            const auto [a, b] = pairs[i];
            // With a = 20 and b = 1300 the quotient is 65, above 50, so b is reported. The
            // division needs a to be nonzero.
            if (a > a_modulus)
                value = "a = " + std::to_string(a);
            else if (b / a > k_modulus)
                value = "b = " + std::to_string(b) + ", above " + std::to_string(k_modulus) + "a";
        }
        if (!value.empty())
            past.push_back({index, value});
    }
    return past;
}
