// What the end-to-end suites share: the command that runs the program under
// test, and runs of it as a child process.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

// What runs the program: a launcher such as wine, if any, then the program.
extern std::vector<std::string> command;

// The program's command with these arguments after it.
std::vector<std::string> with_arguments(const std::vector<std::string> &arguments,
                                        const std::vector<std::string> &program = command);

// Runs the program with arguments in dir, and waits for it to end.
Outcome run(const fs::path &dir, const std::vector<std::string> &arguments = {}, const Launch &how = {});

// A launcher that runs the program under strace with these options.
std::vector<std::string> under_strace(const std::vector<std::string> &options);

// Checks that a run ended with status 0 and said nothing.
void expect_silent_success(const Outcome &result);
