// The strict form of a test's files as a run writes them: one input file,
// one answer file, and the first fault of each, with its line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os.h"

// The first fault found in a file: the line it is on (0 where none
// applies) and what is wrong.
struct Fault {
    int line = 0;
    std::string what;
};
using Verdict = std::optional<Fault>;

// What a check found of a test: the values it read, each file's first
// fault, and its verdict, ok(). Its pairs, once its input is whole, give the
// bounds that the set reaches.
struct TestResult {
    std::optional<long long> lines, answer, multiplier; // none where a value could not be read
    std::vector<std::pair<int, int>> pairs;
    bool input_whole = false; // of the right form; the answer too, in answer_whole
    bool answer_whole = false;
    Verdict input_fault, answer_fault;
    bool of_another_run = false; // in a mixed set, whole but not of the set's seed
    bool ok() const { return !input_fault && !answer_fault && !of_another_run; }
};

// Checks an input file's layout and ranges line by line, each line
// ending in newline, and fills in the test with what it could read: its
// count, pairs, answer and the multiplier the answer's lines share.
Verdict check_input(const FileRead &file, const std::string &newline, TestResult &test);

// An answer file against its input's answer, or by its form alone where the
// input could not be read.
Verdict check_answer(const FileRead &file, const std::string &input_name, const TestResult &test);

// Judges a test's two files by their form, its lines ending in newline.
TestResult judge_test(const FileRead &input, const FileRead &answer, const std::string &input_name,
                      const std::string &newline);
