// What a check finds, as values for a renderer to say: the faults and notes
// of files, the rows of its table, what the tests reach and the seed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bounds.h"
#include "form.h"

// A fault of a file, or a note on one, in the order the check found it.
// A note's message names its file itself where named_within is set
// ("pkg/05.in has no answer file beside it"); else it follows the file.
struct Remark {
    bool note = false;
    std::string file;
    int line = 0; // 0 where no line applies
    std::string message;
    bool named_within = false;
};

// The remarks a file's fault makes, none where it has none.
void add_fault(std::vector<Remark> &remarks, const std::string &file, const Verdict &fault);

// What the tests checked reach, each test by its index in the check.
struct Reach {
    std::vector<std::string> bounds_not_reached; // "n=0", "a=20"
    std::vector<std::vector<int>> same_input;    // groups of two or more
    std::vector<PastDraw> past_draws;
};
Reach reach_of(const SetPairs &inputs);

// A row of the table of a set's check.
struct SetRow {
    int test = 0;
    std::optional<long long> lines, answer, multiplier;
    bool hand_made = false;
    bool answer_missing = false; // a hand-made test's: an export writes the answer
    bool ok = false;
};

// A run that a mixed set's tests are of: a seed's, or an older or a
// stopped run's of no seed found.
struct MixedRun {
    enum Kind { OfSeed, Older, Stopped };
    std::vector<int> tests;
    Kind kind = OfSeed;
    unsigned seed = 0; // of OfSeed
};

// The seed a check finds: none where the times found none; the tests that
// are its, those of other runs (whole, not its) and the faulty ones. With a
// seed given that the files are not, the seed their times find.
struct SeedFinding {
    std::optional<unsigned> seed;
    int of_seed = 0;
    std::vector<int> others, faulty;
    std::optional<unsigned> files_seed;
};

// The report of a set's check. Where no set of the platform's is there,
// refusal says why and the report holds no rows.
struct SetReport {
    std::string refusal;
    std::vector<Remark> remarks;
    std::vector<MixedRun> mixed;
    std::vector<SetRow> rows;
    int hand_made = 0, failed = 0;
    Reach reach; // by test number
    SeedFinding seed;
    int status = 1;
};

// A row of the table of a package's check: the test by the judge's name.
struct PackageRow {
    std::string test;
    std::optional<long long> lines, answer;
    std::string from; // "this set's", "beside set", "hand-made", "changed"
    bool ok = false;
};

// The report of a package's check. Where the judge imports no test,
// refusal names the package's fault on standard error (no package there),
// or verdict says it on standard output, and the report holds no rows.
struct PackageReport {
    std::string refusal, verdict;
    std::vector<Remark> remarks;
    std::vector<PackageRow> rows;
    Reach reach; // by the rows' indexes
    int failed = 0;
    int status = 1;
};

// What an export says the judge will import from the package: the notes
// of the files it passes over (where it stops at a missing file, tests
// beyond the metadata's count, tests named otherwise than the judge reads
// them), and the line that says which tests it imports and whose ("the
// judge will import 35 tests: 01-14 hand-made beside the set, 15-35 this
// set's, 36 not from this export").
struct ImportReport {
    std::vector<Remark> notes;
    std::string imported;
};

// What an export says: the notes on a stopped export it finished, or the
// faults that refused it; the outcome line ("21 tests written to
// pkg/data/secret", or "nothing written to pkg: ..."); the notes after it
// (files kept, tests with the same input) and what the judge will import.
struct ExportReport {
    std::vector<Remark> before;
    std::string outcome;
    std::vector<Remark> after;
    ImportReport import;
    int status = 1;
};
