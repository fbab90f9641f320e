// Checks a set on disk before a judge sees it, writing nothing.
#pragma once

#include <optional>
#include <string>

#include "hand_made.h"
#include "runs.h"
#include "set.h"

// What a check found: the exit status, the seed line's finding ("777", "not
// found"), the files as read, the pairs of each test of the set whose input
// is whole, by its number, and the hand-made tests beside the set.
struct Checked {
    int status = 1;
    std::string seed;
    Files files;
    SetPairs inputs;
    std::vector<HandMade> hand_made;
};

// Checks tests 15 to 35 in the current directory, as the target platform
// writes them: each input file exactly as a run writes one, each answer file
// holding the answer the tally gives for its input, and every file byte for
// byte as its seed writes it: the seed given, or else the one found from the
// files' times, which also tells a set that two runs left mixed. Names the
// first fault of each damaged file on standard error, prints a table of the
// tests on standard output, the bounds they reach and the seed, and returns
// what it found: status 0 when every test is whole and right, else 1. The
// hand-made tests beside the set are checked too, each a row in its
// number's place, as judges read a test; the seed is the set's alone.
// Quiet, it prints the lines under the table alone.
Checked check_set(const std::optional<unsigned> &seed, bool quiet = false);
