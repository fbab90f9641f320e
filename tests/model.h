// What the program must write: the model the end-to-end tests hold its files
// up against, for the platform it is built for.
#pragma once

#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

// Tests 15 to 35, each a line count below 101 and that many lines of a from
// 1 to 20 and b = k * a, with k from 1 to 50.
constexpr int first_test = 15, last_test = 35;
constexpr int count_modulus = 101, a_modulus = 20, k_modulus = 50;

enum class Platform { Linux, Windows };
extern Platform platform;   // what the program under test is built for
extern std::string newline; // how that platform ends a line

void set_platform(Platform target);
Platform other_platform();
std::string newline_of(Platform of);

std::string in_name(int N);
std::string out_name(int N);

// The pairs of a test, in the order of its lines.
using Lines = std::vector<std::pair<int, int>>;

// An input file as the program must write its lines (on the platform given),
// and the lines it holds (none where its count is not one the program writes).
std::string input_file(const Lines &lines, Platform of = platform);
Lines lines_of(const std::string &input);

// The answer of the lines as a run writes its answer file: the largest count
// of one reduced pair, with no newline.
std::string answer_file(const Lines &lines);

// The row that a check of a whole, right test prints; the line that names
// the bounds no test of the set reaches, but for the tests left out; and the
// whole report of a check of a set of whole, right tests, ending in the seed
// line given.
std::string check_row(int N, const Lines &lines);
std::string bounds_line(const Entries &set, const std::set<int> &left_out = {});
std::string check_report(const Entries &set, const std::string &seed_line);

// The line that names the tests of the set with the same input, "" for none.
std::string same_input_line(const Entries &set);

// Test numbers as a seed line names them: "15-17, 20".
std::string ranges(const std::vector<int> &tests);

// What a check that finds no seed says of it.
extern const std::string seed_not_found;

// Every file of a run, in the order the program writes them, which for these
// two-digit numbers is also their sorted order.
std::vector<std::string> all_files();

// All 42 files a run seeded with seed writes, drawn from the C runtime's
// generator of the platform.
Entries files_from_seed(unsigned seed, Platform of = platform);

// The judge's layouts a set is exported into; the number a layout gives test
// 15 by default and the least it takes; and the files of the tests an export
// of the set leaves there, test 15 numbered first, by their paths under the
// export's directory: every input line ending in LF, every answer followed by
// one.
extern const std::vector<std::string> formats;
int default_first(const std::string &format);
// The number of test 15 that an export into an empty package takes: the
// default where the judge reads every test by name, else the lowest, since
// a judge that reads from the lowest number on would import none of a set
// numbered after a gap.
int first_into_empty(const std::string &format);
int lowest_first(const std::string &format);
Entries exported(const Entries &set, const std::string &format, std::optional<int> first = {});

// The judge's metadata file of a layout, by its path under the export's
// directory, and a regular expression its text must match for a package of
// that name whose test 15 is numbered first.
std::string metadata_name(const std::string &format);
std::string metadata_pattern(const std::string &format, const std::string &name, int first);

// Where an export says it wrote the tests, under dir, and the metadata file
// where it wrote one.
std::string written_line(const std::string &dir, const std::string &format, bool metadata = true);

// The path of test number's input or answer file in a layout, under the
// package's directory, and the number as the layout names it.
std::string test_path(const std::string &format, bool input, int number);
std::string number_name(const std::string &format, int number);

// Right tests a setter made by hand, numbered low to high in the layout,
// each input's lines unlike any other's, each answer the model's, then LF.
Entries hand_made(const std::string &format, int low, int high);

// The export's record, by its path under the package's directory. Checks the
// record in package: its layout, first number, platform and seed, and that it
// lists exactly the files listed, each with the XXH3-128 checksum of its bytes,
// those of the hand-made tests beside the set named so.
const std::string record_name = "ratiogen-export.txt";
// The journal an export writes before its first rename and removes after
// its last, under the package's directory.
const std::string journal_name = "ratiogen-export-journal.txt";
void expect_record(const fs::path &package, const std::string &format, int first, const std::string &seed,
                   const std::set<std::string> &listed, const std::set<std::string> &hand_made = {});

// What the layout's judge imports from a package (its files by their paths
// under dir): the last line an export prints of it, whose tests are this
// set's where their input is among ours; none where a file up to the
// judge's count is missing, at which its import fails.
std::string judge_import(const Entries &package, const std::string &dir, const std::string &format,
                         const std::set<std::string> &ours);

// Checks test N as the program must leave it: the input file's exact bytes and
// ranges, and an answer file holding what the input's lines give.
void expect_valid_test(const fs::path &dir, int N);

// Checks a whole run: exactly the 42 files, each test valid, and the files
// those of one calendar second from earliest to latest, since without a seed
// the program seeds its generator with the second it starts in.
void expect_complete_run(const fs::path &dir, std::time_t earliest, std::time_t latest);

// Checks a run that stopped at the file blocked: status 1, one line on
// standard error naming the file and the reason (any, if none is given),
// every test before that file complete and nothing written after it.
void expect_stopped_at(const fs::path &dir, const Outcome &result, const std::string &blocked,
                       const std::string &reason = "");
