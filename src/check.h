// Checks a set on disk before a judge sees it, writing nothing.
#pragma once

#include <optional>
#include <string>

#include "findings.h"
#include "hand_made.h"
#include "platform.h"
#include "runs.h"
#include "set_shape.h"

// What a check found: its report, the files as read, and the hand-made
// tests beside the set.
struct Checked {
    Platform platform = own_platform; // whose set it is
    SetReport report;
    Files files;
    std::vector<HandMade> hand_made;
};

// Checks tests 15 to 35 in the current directory, as the platform
// writes them: each input file exactly as a run writes one, each answer file
// holding the answer the tally gives for its input, and every file byte for
// byte as its seed writes it: the seed given, or else the one found from the
// files' times, which also tells a set that two runs left mixed. The report
// names the first fault of each damaged file, a row of each test, the
// bounds they reach and the seed, with status 0 when every test is whole
// and right, else 1. The hand-made tests beside the set are checked too,
// each a row in its number's place, as judges read a test; the seed is the
// set's alone.
Checked check_set(const std::optional<unsigned> &seed, Platform platform);
