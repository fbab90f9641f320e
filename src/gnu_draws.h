// The GNU C library generator's draws from a seed at any place in their
// order, each found without the draws before it: its values are sums of the
// first 31 entries of the table the seed starts, with coefficients that no
// seed changes. For a search that needs a few draws of each of many seeds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The generator's table as a seed starts it, its entries 16807^i times the
// seed taken as signed, mod 2^31 - 1; a run then discards its first draws.
void gnu_seed_table(unsigned seed, std::uint32_t (&table)[32]);
constexpr int gnu_discarded_draws = 310;

// How far the draws found at their place reach: past 21 tests of 1 + 2 * 100
// draws each.
constexpr size_t draws_reach = 4224;

// The table the draws are found from: the seed's first 31 entries, then 0.
void gnu_draws_table(unsigned seed, std::uint32_t (&table)[32]);
// The table of seed + n (4294967295 followed by 0), n 1 or batch_width,
// from the one of the seed: in a few steps, but where a seed between starts
// a table anew. The two tables may be one.
void gnu_later_table(const std::uint32_t (&from)[32], std::uint32_t seed, std::uint32_t n,
                     std::uint32_t (&table)[32]);

// The draw at the position (from 0, below draws_reach), from the seed's table.
int gnu_draw(const std::uint32_t (&table)[32], size_t position);

// Values of a batch of seeds side by side, one of each.
constexpr size_t batch_width = 16;
using BatchValues = std::array<int, batch_width>;

// Each seed's counts down a chain of its draws, draw(k, position) giving
// seed k's: a count is a draw's value mod modulus, and that many items of
// per_item draws each follow it before the next count; counts[t] holds the
// t-th count of each seed.
template <class Draw>
void walk_chained_counts(const Draw &draw, unsigned modulus, unsigned per_item,
                         std::span<BatchValues> counts) {
    std::array<size_t, batch_width> positions{};
    for (BatchValues &step : counts)
        for (size_t k = 0; k < batch_width; k++) {
            step[k] = static_cast<int>(static_cast<unsigned>(draw(k, positions[k])) % modulus);
            positions[k] += 1 + per_item * static_cast<unsigned>(step[k]);
        }
}

// The same from a batch of tables, eight at a time where the processor can.
void gnu_chained_counts(const std::uint32_t (*tables)[32], unsigned modulus, unsigned per_item,
                        std::span<BatchValues> counts);
