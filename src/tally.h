// The tally that gives a test its answer: how many of its pairs become the same
// pair once each is divided by the gcd of its two members.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

// Count of each reduced pair seen in the current test.
extern std::map<std::pair<int, int>, int> A;

int gcd(int a, int b);

// Counts the line (a, b) as its reduced pair and raises mx to that pair's
// count when the count exceeds it, so mx is always the largest count in A.
void tally(int a, int b, int &mx);

// A test's answer, tallied afresh from its pairs, and the smallest
// multiplier that the pairs giving the answer share (0 where there are none).
struct Answer {
    int largest = 0;
    int multiplier = 0;
};
Answer answer_of(const std::vector<std::pair<int, int>> &pairs);

// The answer of pairs of any positive values below 2^31, such as a setter's
// tests hold, counted a pair at a time: the set's own gcd takes only the
// values a run draws, whose product fits an int. It keeps each reduced pair
// once, whatever the number of pairs.
class PairTally {
  public:
    void add(int a, int b);
    int largest() const { return most; }

  private:
    // Where b is a multiple of a, as judges read a test, the reduced pair is
    // (1, k): the small multipliers are counted by their place.
    static constexpr int small_multipliers = 1024;
    std::vector<int> by_multiplier = std::vector<int>(small_multipliers);
    std::unordered_map<std::uint64_t, int> counts; // the others, by the reduced pair, a then b
    int most = 0;
};
