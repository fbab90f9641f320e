/*
 * Finds a draw by its position without making the draws before it: on Windows from a multiplier
 * and an addend kept for each position, otherwise from a table built from the seed. SeedBatch
 * keeps one such table per seed, and its tables and first_seed have to move on together.
 */
#include "draws_at.h"

#include <utility>
#include <vector>

namespace {

// For each draw of the Windows generator, the multiplier and the addend
// that take the seed to the state it is drawn from.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> &windows_steps() {
    static const std::vector<std::pair<std::uint32_t, std::uint32_t>> of_draw = [] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
        std::uint32_t multiplier = 1, addend = 0;
        for (size_t i = 0; i < draws_reach; i++) {
            // Composes one more generator step onto those so far; unsigned overflow keeps both
            // numbers mod 2^32, as the state itself is.
            multiplier *= 214013u;
            addend = addend * 214013u + 2531011u;
            steps.emplace_back(multiplier, addend);
        }
        return steps;
    }();
    return of_draw;
}

int windows_draw(std::uint32_t seed, size_t position) {
    const auto &[multiplier, addend] = windows_steps()[position];
    // Bits 16 to 30 of the state, so 0 to 32767: seed 1 at position 0 gives 214013 + 2531011 =
    // 2745024, shifted to 41.
    return static_cast<int>((multiplier * seed + addend) >> 16 & 0x7FFF);
}

} // namespace

DrawsAt::DrawsAt(unsigned seed, Platform platform) : windows(platform == Platform::Windows), seed(seed) {
    if (!windows)
        gnu_draws_table(seed, table);
}

int DrawsAt::operator[](size_t position) const {
    return windows ? windows_draw(seed, position) : gnu_draw(table, position);
}

SeedBatch::SeedBatch(unsigned first, Platform platform)
    : windows(platform == Platform::Windows), first_seed(first) {
    if (windows)
        return;
    gnu_draws_table(first, tables[0]);
    // Each table is made from the one before it, so k must ascend.
    for (std::uint32_t k = 1; k < width; k++)
        gnu_later_table(tables[k - 1], first + k - 1, 1, tables[k]);
}

void SeedBatch::chained_counts(unsigned modulus, unsigned per_item, std::span<Values> counts) const {
    // The sum is narrowed to 32 bits in the call, so seeds past 4294967295 go on from 0.
    if (windows)
        walk_chained_counts([&](size_t k, size_t position) { return windows_draw(first_seed + k, position); },
                            modulus, per_item, counts);
    else
        gnu_chained_counts(tables, modulus, per_item, counts);
}

void SeedBatch::next() {
    if (!windows)
        for (std::uint32_t k = 0; k < width; k++)
            gnu_later_table(tables[k], first_seed + k, width, tables[k]);
    // Moved last, since the loop above needs the seeds the old tables belong to.
    first_seed += width;
}
