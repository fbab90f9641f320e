// The answers of inputs of any size, read as judges read a test's input, for
// the setter's own tests: each read once, a piece at a time, its memory that
// of the distinct reduced pairs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "form.h"

// An input's answer, or its first fault. Its name as typed, "-" for
// standard input.
struct InputAnswer {
    std::string name;
    std::optional<int> answer;
    Verdict fault;
};

// The answers of the inputs named, standard input where none is; with crlf
// their lines may end in CR LF as well as LF.
std::vector<InputAnswer> answer_inputs(const std::vector<std::string> &names, bool crlf);

// Prints one input's answer alone, or "NAME ANSWER" a line for several, and
// each fault as "NAME:LINE: what" on standard error. Returns the exit
// status: 1 where any input is faulty.
int print_answers(const std::vector<InputAnswer> &answers);
