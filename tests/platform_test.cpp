// The generators written out for drawing sets in memory and for the other
// platform's sets: each draws what its C runtime's rand() does.
#include <gtest/gtest.h>

#include <vector>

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

// Each draw found at its place is the one drawn there in order, on either
// platform, as far as a whole set's draws reach.
TEST(Generator, DrawsAtAPlaceAreThoseInOrder) {
    for (const Platform platform : {Platform::Linux, Platform::Windows}) {
        for (const unsigned seed : {0u, 1u, 777u, 2147483647u, 2147483648u, 4294967295u}) {
            SCOPED_TRACE(std::to_string(seed) +
                         (platform == Platform::Windows ? " on Windows" : " on Linux"));
            const std::vector<int> in_order = draws(seed, platform, true, static_cast<int>(DrawsAt::reach));
            const DrawsAt at(seed, platform);
            for (size_t position = 0; position < DrawsAt::reach; position++)
                ASSERT_EQ(at[position], in_order[position]) << "draw " << position;
            // Side by side with others: 70 at once, past the batch of 64, at
            // positions that differ.
            const std::vector<DrawsAt> each(70, at);
            std::vector<size_t> positions(each.size());
            for (size_t k = 0; k < positions.size(); k++)
                positions[k] = (k * 61) % DrawsAt::reach;
            std::vector<int> values(each.size());
            DrawsAt::at_each(each.data(), positions.data(), values.data(), each.size());
            for (size_t k = 0; k < positions.size(); k++)
                ASSERT_EQ(values[k], in_order[positions[k]]) << "draw " << positions[k];
        }
    }
}

// The draws of the next seed, made from the last seed's, are those of that
// seed afresh, across the seeds whose tables start anew (0, 1, 2^31) too.
TEST(Generator, TheNextSeedsDrawsAreItsOwn) {
    for (const Platform platform : {Platform::Linux, Platform::Windows}) {
        for (const unsigned start : {4294967290u, 2147483640u, 2147483000u, 123456u}) {
            DrawsAt next(start, platform);
            for (unsigned seed = start + 1; seed != start + 20; seed++) {
                SCOPED_TRACE(std::to_string(seed) +
                             (platform == Platform::Windows ? " on Windows" : " on Linux"));
                next.next_seed();
                const DrawsAt afresh(seed, platform);
                for (const size_t position :
                     {size_t{0}, size_t{1}, size_t{30}, size_t{31}, DrawsAt::reach - 1})
                    ASSERT_EQ(next[position], afresh[position]) << "draw " << position;
            }
        }
    }
}

} // namespace
