#include "cover.h"

#include <array>

#include "bounds.h"
#include "draws_at.h"
#include "platform.h"
#include "set.h"

namespace {

using Counts = std::array<SeedBatch::Values, test_count>; // by test, then by seed

// Which of a batch's seeds have counts that leave their sets able to cover:
// one test with no pairs (two would be alike) and one with the most. Few
// sets' do, and the counts alone tell it, which makes a search that draws
// many seeds fast.
std::array<bool, SeedBatch::width> counts_may_cover(const Counts &counts) {
    SeedBatch::Values empty{}, fullest{};
    for (const SeedBatch::Values &test : counts)
        for (size_t k = 0; k < SeedBatch::width; k++) {
            empty[k] += test[k] == 0 ? 1 : 0;
            fullest[k] |= test[k] == count_modulus - 1 ? 1 : 0;
        }
    std::array<bool, SeedBatch::width> may{};
    for (size_t k = 0; k < SeedBatch::width; k++)
        may[k] = empty[k] == 1 && fullest[k] != 0;
    return may;
}

// Whether the seed's set, of the line counts given, reaches every bound:
// its pairs drawn in order only until they do, which a set of such counts
// nearly always does within its first hundred.
bool reaches_every_bound(unsigned seed, Platform platform, const std::array<int, test_count> &counts) {
    unsigned reached = 0;
    for (const int count : counts)
        reached |= count_bounds(static_cast<size_t>(count));
    WrittenOut next(seed, platform);
    for (const int count : counts) {
        draw_count(next);
        for (int i = 0; i < count; i++) {
            reached |= pair_bounds(draw_pair(next));
            if (reached == all_bounds)
                return true;
        }
    }
    return false;
}

// Whether two tests of the seed's set, each of count pairs from the draws
// given on, draw the same pairs.
bool drawn_alike(const DrawsAt &draws, size_t one, size_t other, int count) {
    const auto from_one = [&] { return draws[one++]; };
    const auto from_other = [&] { return draws[other++]; };
    for (int i = 0; i < count; i++)
        if (draw_pair(from_one) != draw_pair(from_other))
            return false;
    return true;
}

// Whether no two tests of the seed's set, of the line counts given, are
// alike: only tests of the same count can be, and nearly all of those
// differ in their first pair.
bool no_two_alike(unsigned seed, Platform platform, const std::array<int, test_count> &counts) {
    const DrawsAt draws(seed, platform);
    std::array<size_t, test_count> pairs_from{}; // each test's first pair's draw
    size_t position = 0;
    for (size_t t = 0; t < test_count; t++) {
        pairs_from[t] = position + 1;
        position += 1 + 2 * static_cast<size_t>(counts[t]);
    }
    for (size_t t = 0; t < test_count; t++)
        for (size_t u = t + 1; u < test_count; u++)
            if (counts[t] == counts[u] && drawn_alike(draws, pairs_from[t], pairs_from[u], counts[t]))
                return false;
    return true;
}

// Whether the seed's set covers, as missed_bounds and same_inputs would
// find of the set drawn whole, from its counts and as few of its pairs as tell it.
bool covers(unsigned seed, Platform platform, const std::array<int, test_count> &counts) {
    return reaches_every_bound(seed, platform, counts) && no_two_alike(seed, platform, counts);
}

} // namespace

std::optional<unsigned> first_covering(unsigned start, Platform platform) {
    SeedBatch batch(start, platform);
    for (unsigned tried = 0; tried < cover_search_limit; tried += SeedBatch::width, batch.next()) {
        const Counts counts = drawn_counts(batch);
        const std::array<bool, SeedBatch::width> may_cover = counts_may_cover(counts);
        for (unsigned k = 0; k < SeedBatch::width && tried + k < cover_search_limit; k++) {
            if (!may_cover[k])
                continue;
            const unsigned seed = start + tried + k; // unsigned: past 4294967295 comes 0
            std::array<int, test_count> seeds_counts{};
            for (size_t t = 0; t < test_count; t++)
                seeds_counts[t] = counts[t][k];
            if (covers(seed, platform, seeds_counts))
                return seed;
        }
    }
    return std::nullopt;
}

std::set<unsigned> covering_from(const std::set<unsigned> &seconds, Platform platform) {
    std::set<unsigned> covering;
    std::optional<unsigned> found;
    for (const unsigned second : seconds) {
        if (!found || *found < second)
            found = first_covering(second, platform);
        if (found)
            covering.insert(*found);
    }
    return covering;
}
