// The set a run writes, drawn from its platform's generator: its files
// written, or its tests drawn as numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "draws_at.h"
#include "output.h"
#include "platform.h"
#include "set_shape.h"

// The name a test's file is formatted into just before it is opened.
extern char infile[128];

// Draws the set of seed from the platform's generator and writes its files
// into the sink, as the platform stores them.
void write_set(unsigned seed, Platform platform, Sink &sink);

// The files seed writes on the platform, by name, byte for byte as
// stored, drawn in memory by the code that writes them.
std::map<std::string, std::string> set_in_memory(unsigned seed, Platform platform);

// The tests seed draws on the platform, as numbers only, from the
// generator written out for it, which draws what the C runtime's does,
// faster; into tests, whose room is used again: a search draws many sets.
void draw_set(unsigned seed, Platform platform, SetPairs &tests);

// Which of the tests given (by number, from first_test; null for none) seed
// draws on the platform, pair for pair: bit N - first_test of the
// mask. Each test's count is drawn where it lies, and its pairs only where
// the count is the given test's, which makes a search over many seeds fast.
std::uint32_t tests_drawn_alike(unsigned seed, Platform platform,
                                const std::array<const Pairs *, test_count> &tests);

// The line counts of the tests each seed of the batch draws, as draw_set
// draws them, their pairs passed over: counts[t][k] is test first_test + t's
// from seed first() + k.
std::array<SeedBatch::Values, test_count> drawn_counts(const SeedBatch &batch);
