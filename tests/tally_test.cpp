/*
 * Checks gcd against a table, then feeds tally lists of pairs and compares what it leaves behind.
 * Counts gather in the shared map A under each pair's reduced form, while the running maximum
 * lives in the caller's mx. Both carry over between calls, so each case resets them first.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "tally.h"

TEST(Gcd, Table) {
    struct Case {
        int a, b, expected;
    };
    const Case cases[] = {
        {6, 4, 2},  {12, 18, 6}, {7, 21, 7}, {20, 1000, 20}, {1, 1, 1},
        {17, 5, 1}, {4, 4, 4},   {7, 0, 7},  {0, 5, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gcd(c.a, c.b), c.expected) << "gcd(" << c.a << ", " << c.b << ")";
}

// In the first case 4:12 and 2:6 both reduce to 1:3, taking the maximum to 1 and then 2; 5:35
// becomes 1:7 with count 1, and the maximum stays 2.
TEST(Tally, CountsReducedPairsAndRaisesTheMaximumOnlyWhenExceeded) {
    using Pair = std::pair<int, int>;
    struct Case {
        const char *what;
        std::vector<Pair> lines;
        std::vector<int> maxima; // running maximum after each line
        std::map<Pair, int> counts;
    };
    const Case cases[] = {
        {"two of three reduce alike", {{4, 12}, {2, 6}, {5, 35}}, {1, 2, 2}, {{{1, 3}, 2}, {{1, 7}, 1}}},
        {"two multipliers", {{3, 6}, {5, 10}, {2, 8}}, {1, 2, 2}, {{{1, 2}, 2}, {{1, 4}, 1}}},
        {"a count that only equals the maximum leaves it",
         {{1, 2}, {2, 4}, {1, 3}, {3, 9}},
         {1, 2, 2, 2},
         {{{1, 2}, 2}, {{1, 3}, 2}}},
        {"the leader gains again",
         {{1, 5}, {1, 6}, {2, 10}, {4, 20}},
         {1, 1, 2, 3},
         {{{1, 5}, 3}, {{1, 6}, 1}}},
        {"pairs that are not multiples", {{6, 4}, {3, 2}, {4, 6}}, {1, 2, 2}, {{{3, 2}, 2}, {{2, 3}, 1}}},
    };
    // Each case starts as a test does: A emptied (of the previous case) and the maximum at 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        A.clear();
        int mx = 0;
        std::vector<int> maxima;
        for (auto [a, b] : c.lines) {
            tally(a, b, mx);
            maxima.push_back(mx);
        }
        EXPECT_EQ(maxima, c.maxima);
        // Compares the whole map, so a stray key fails too; 3:2 and 2:3 are separate keys.
        EXPECT_EQ(A, c.counts);
    }
}
