// A platform's draws from a seed at any place in their order, and those of
// a batch of seeds side by side, for a search over seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gnu_draws.h"
#include "platform.h"

// A platform's draws from a seed at any place in their order, each found
// without the draws before it, for a search that needs a few of each seed's
// (its line counts): the GNU generator's as gnu_draw finds them, the Windows
// one's an affine function of the seed. They reach as far as a whole set's.
class DrawsAt {
  public:
    static constexpr size_t reach = draws_reach;
    DrawsAt(unsigned seed, Platform platform);
    // The value the position-th draw from the seed gives (from 0, below reach).
    int operator[](size_t position) const;

  private:
    bool windows;
    std::uint32_t seed;
    std::uint32_t table[32] = {}; // the GNU generator's first 31 entries, then 0
};

// What DrawsAt gives of each of a batch of consecutive seeds, side by side,
// for a search that draws a few of each of many seeds: their tables held
// together, each batch's made from the last one's in a few steps, and their
// draws found eight at a time, whose loads from memory overlap.
class SeedBatch {
  public:
    static constexpr size_t width = batch_width;
    using Values = BatchValues; // one of each seed's, from first() on

    SeedBatch(unsigned first, Platform platform);
    unsigned first() const { return first_seed; }
    // Each seed's counts down a chain of its draws: a count is a draw's value
    // mod modulus, and that many items of per_item draws each follow it
    // before the next count. counts[t] holds the t-th count of each seed;
    // the draws reach no further than DrawsAt::reach.
    void chained_counts(unsigned modulus, unsigned per_item, std::span<Values> counts) const;
    // Makes these the next width seeds (4294967295 followed by 0).
    void next();

  private:
    bool windows;
    std::uint32_t first_seed;
    alignas(32) std::uint32_t tables[width][32] = {};
};
