// The generators written out for drawing sets in memory and for the other
// platform's sets: each draws what its C runtime's rand() does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draws_at.h"
#include "platform.h"

namespace {

// The first count draws of the platform's generator written out, or of a
// run's draws (the C runtime's own on its own platform).
std::vector<int> draws(unsigned seed, Platform platform, bool written_out, int count) {
    WrittenOut next(seed, platform);
    Draws run(seed, platform);
    std::vector<int> drawn;
    drawn.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        drawn.push_back(written_out ? next() : run());
    return drawn;
}

// The first values each runtime is known to give.
TEST(Generator, TheRuntimesFirstValues) {
    struct Case {
        Platform platform;
        unsigned seed;
        std::vector<int> first;
    };
    const Case cases[] = {
        {Platform::Linux, 1, {1804289383, 846930886, 1681692777, 1714636915}},
        {Platform::Linux, 0, {1804289383, 846930886, 1681692777, 1714636915}}, // 0 seeds as 1
        {Platform::Windows, 1, {41, 18467, 6334, 26500, 19169}},
        {Platform::Windows, 0, {38, 7719, 21238, 2437}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.seed));
        EXPECT_EQ(draws(c.seed, c.platform, true, static_cast<int>(c.first.size())), c.first);
        EXPECT_EQ(draws(c.seed, c.platform, false, static_cast<int>(c.first.size())), c.first);
    }
}

// On its own platform the written-out generator draws what rand() does, at
// the edges of the seed's range too.
TEST(Generator, DrawsWhatTheRuntimeDraws) {
    for (const unsigned seed : {0u, 1u, 2u, 777u, 2147483647u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(std::to_string(seed));
        EXPECT_EQ(draws(seed, own_platform, true, 2000), draws(seed, own_platform, false, 2000));
    }
}

std::string seed_on(unsigned seed, Platform platform) {
    return std::to_string(seed) + (platform == Platform::Windows ? " on Windows" : " on Linux");
}

// Each draw found at its place is the one drawn there in order, on either
// platform, as far as a whole set's draws reach.
TEST(Generator, DrawsAtAPlaceAreThoseInOrder) {
    for (const Platform platform : {Platform::Linux, Platform::Windows})
        for (const unsigned seed : {0u, 1u, 777u, 2147483647u, 2147483648u, 4294967295u}) {
            SCOPED_TRACE(seed_on(seed, platform));
            const std::vector<int> in_order = draws(seed, platform, true, static_cast<int>(DrawsAt::reach));
            const DrawsAt at(seed, platform);
            for (size_t position = 0; position < DrawsAt::reach; position++)
                ASSERT_EQ(at[position], in_order[position]) << "draw " << position;
        }
}

// A batch's chains of counts are each of its seeds' own, walked draw by
// draw, in batch after batch, across the seeds whose tables start anew (0,
// 1 and 2^31 follow from no seed before them) and across batches that begin
// at one of them; for a set's chain and for another.
TEST(Generator, ABatchsCountsAreEachSeedsOwn) {
    constexpr unsigned width = SeedBatch::width;
    struct Chain {
        unsigned modulus, per_item;
        size_t length;
    };
    for (const Chain chain : {Chain{101, 2, 21}, Chain{7, 3, 60}})
        for (const Platform platform : {Platform::Linux, Platform::Windows})
            for (const unsigned start : {4294967290u, 0u - width, 1u - width, 2147483640u,
                                         2147483648u - width, 2147483000u, 123456u, 0u}) {
                SeedBatch batch(start, platform);
                for (unsigned first = start; first != start + 4 * width; first += width, batch.next()) {
                    ASSERT_EQ(batch.first(), first);
                    std::vector<SeedBatch::Values> counts(chain.length);
                    batch.chained_counts(chain.modulus, chain.per_item, counts);
                    for (unsigned k = 0; k < width; k++) {
                        SCOPED_TRACE(seed_on(first + k, platform));
                        const DrawsAt draws(first + k, platform);
                        size_t position = 0;
                        for (size_t t = 0; t < chain.length; t++) {
                            const int count = draws[position] % static_cast<int>(chain.modulus);
                            ASSERT_EQ(counts[t][k], count) << "count " << t;
                            position += 1 + chain.per_item * static_cast<size_t>(count);
                        }
                    }
                }
            }
}

} // namespace
