#include "cover.h"

#include <algorithm>
#include <array>
#include <string>

#include "bounds.h"
#include "platform.h"
#include "set.h"

namespace {

// Seeds whose counts are drawn side by side.
constexpr unsigned side_by_side = 16;

// Whether a set's counts leave it able to cover: one test with no pairs
// (two would be alike) and one with the most. Few sets' do, and the counts
// alone tell it, which makes a search that draws many seeds fast.
bool counts_may_cover(const std::array<int, test_count> &counts) {
    return std::count(counts.begin(), counts.end(), 0) == 1 &&
           std::find(counts.begin(), counts.end(), count_modulus - 1) != counts.end();
}

} // namespace

std::optional<unsigned> first_covering(unsigned start, Platform platform) {
    DrawsAt next(start, platform);
    std::vector<DrawsAt> draws(side_by_side, next);
    SetPairs set; // each candidate's, drawn into the same room
    for (unsigned tried = 0; tried < cover_search_limit; tried += side_by_side) {
        for (DrawsAt &each : draws) {
            each = next;
            next.next_seed();
        }
        const std::vector<std::array<int, test_count>> counts = drawn_counts(draws);
        for (unsigned k = 0; k < side_by_side && tried + k < cover_search_limit; k++) {
            const unsigned seed = start + tried + k; // unsigned: past 4294967295 comes 0
            if (!counts_may_cover(counts[k]))
                continue;
            draw_set(seed, platform, set);
            if (covers(set))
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
