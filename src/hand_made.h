// The tests a setter makes by hand beside a set, in the run's folder:
// ".N.in", with N from 1 to 14 or from 36 to 99, each with its ".N.out" or
// without. A run never touches them; a check reads them as judges read a
// test, and an export carries them.
#pragma once

#include <string>
#include <vector>

#include "judged.h"
#include "os.h"

// Whether test N of the folder is one a setter makes by hand.
bool hand_made_number(int N);

// A hand-made test as read: its number, its files, and the judge's reading
// of them (its answer, the computed one where its answer file is missing).
struct HandMade {
    int number = 0;
    FileRead input, answer;
    JudgedTest judged;
};

// The hand-made tests of the current directory, in the order of their
// numbers, their lines ending in LF or in the set's own newline.
std::vector<HandMade> read_hand_made(const std::string &newline);

// A hand-made input as a package holds it: each line ending in LF.
std::string lf_input(const std::string &bytes);
