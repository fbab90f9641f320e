// The test of a package as a judge reads it, whoever made it: the input's form
// (LF line endings, the count, then that many pairs of positive decimal
// numbers below 2^31 with b a multiple of a) and the answer recomputed from
// it, then one newline. Values past what a run draws are no fault here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "form.h"
#include "os.h"

// The largest input file a package check reads.
constexpr size_t largest_package_input = 16u << 20;

struct JudgedTest {
    std::string lines = "-", answer = "-"; // "-" where a value could not be read
    std::vector<std::pair<int, int>> pairs;
    bool input_whole = false;
    Verdict input_fault, answer_fault;
};

// Judges a test's two files; input_name names the input in a fault of the answer.
JudgedTest judge_package_test(const FileRead &input, const FileRead &answer, const std::string &input_name);
