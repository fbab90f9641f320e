// The seeds whose sets cover: reach every bound of the draws with no two
// tests alike, as a --cover run writes.
#pragma once

#include <optional>
#include <set>

#include "platform.h"

// The most seeds a search for a covering one draws: far more than the longest
// gap between two, which a scan of every seed from 0 to 42,000,000 found to
// be 480 on Linux and 434 on Windows, and from 1,780,000,000 to
// 1,822,000,000 449 and 477.
constexpr unsigned cover_search_limit = 100000;

// The first seed at start or after it (4294967295 followed by 0) whose set
// covers on the platform, or none within cover_search_limit seeds.
std::optional<unsigned> first_covering(unsigned start, Platform platform);

// The first covering seed from each of the seconds on, as a --cover run
// started in that second writes; one search serves the seconds before the
// seed it finds.
std::set<unsigned> covering_from(const std::set<unsigned> &seconds, Platform platform);
