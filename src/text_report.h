// The text of a check's report: the remarks on standard error, the table
// and the lines under it on standard output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "findings.h"

// Test numbers as ranges: "15-17, 20".
std::string ranges(const std::vector<int> &numbers);

// How a remark is said: "FILE:LINE: WHAT", "FILE: WHAT", "note: FILE: WHAT".
std::string remark_line(const Remark &remark);

// Says each remark on standard error, in order.
void say_remarks(const std::vector<Remark> &remarks);

// The line that names the edges of the draws no test reaches, what a setter
// may want to add by hand: "bounds not reached: n=0, a=20", or "bounds: all
// reached".
std::string bounds_line(const std::vector<std::string> &missed);

// The tests with the same input, one group a clause, each test by name:
// "tests 16, 21 and 27; tests 18 and 30". Judges' tools warn of them.
// Empty where there are none.
using TestName = std::function<std::string(int)>;
std::string same_input_groups(const std::vector<std::vector<int>> &groups, const TestName &name);

// The lines under a table: the bounds, the same inputs ("same input: tests
// 16, 21 and 27; tests 18 and 30") and the tests whose values lie past what
// a run draws ("beyond the draws' bounds: tests 03 (n = 200), 07 (a =
// 25)"), those two where there are any.
std::string reach_lines(const Reach &reach, const TestName &name);

// Which runs a mixed set's tests are of, the first run's first: "the set
// mixes 2 runs: tests 15-17 are seed 5's, 18-35 seed 7's; run ratiogen again".
std::string mixed_line(const std::vector<MixedRun> &runs);

// What the seed line says after "seed: ": "777", "777 for 18 of 21 tests
// (not 15-17; 20 faulty)", "not found from the files' times", and where the
// files are not the seed given's, "; the files are seed 5's".
std::string seed_words(const SeedFinding &finding);

// Says the report of a set's check: the refusal or the remarks and the runs
// a mixed set holds on standard error, then the table (none where quiet)
// and the lines under it on standard output.
void show_set_report(const SetReport &report, bool quiet);

// Says the report of a package's check: the refusal or the remarks on
// standard error, then the table (none where quiet), the lines under it and
// the last line, what the judge will import, on standard output.
void show_package_report(const PackageReport &report, bool quiet);

// Says the report of an export, after its check's: its remarks on standard
// error, its outcome and what the judge will import on standard output.
void show_export_report(const ExportReport &report);
