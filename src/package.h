// The package as its judge reads it: which tests that judge imports from a
// directory, in its order, and which files it passes over.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form.h"
#include "layout.h"
#include "package_view.h"

// An input file of a set whose lines end in newline, as judges read it:
// every line ending in LF.
std::string with_lf(const std::string &input, const std::string &newline);

// The test of a package: its number as the package names it ("01"), and its
// files' paths under the package's directory.
struct PackageTest {
    std::string number, input, answer;
};

struct Import {
    std::vector<PackageTest> tests;   // what the judge imports, in its order
    std::vector<PackageTest> samples; // icpc's samples, which it shows and does not judge
    std::optional<int> count;         // the metadata's count of tests, for a judge that reads one
    bool has_metadata = false;        // whether the metadata file is there
    // The first file missing up to the count, at which the judge's import
    // fails whole, importing no test (its loaders cannot open it).
    std::string fails_at;
    // The metadata file's fault, where its judge's parser or loader refuses
    // it, which fails the import whole; and what it reads otherwise than
    // the text may suggest.
    Verdict metadata_fault;
    std::vector<std::string> metadata_notes;
    // Test files the judge passes over: numbered past the count, or named
    // otherwise than it reads them.
    std::vector<std::string> beyond_count, misnamed;
    // The files in icpc's test folders whose names the judge refuses, a
    // stopped export's temporaries among them.
    std::vector<std::string> refused_names;
    // A test file without the other file of its test, and the path that one
    // is missing at.
    std::vector<std::pair<std::string, std::string>> unpaired;
};

// Why the judge refuses the name of the file at path under dir: a stopped
// export's temporary, or a name outside its rule.
std::string refused_name(const std::string &path, const std::string &dir);

// Reads the package in dir as the layout's judge imports it: icpc every
// input file of the tests' folder that has its answer, in the order of their
// names as text, and the samples' the same way; Polygon and CMS the tests
// numbered from the lowest up to the metadata's count, and none where a
// file of those is missing, at which their import fails.
Import read_as_judge(const Layout &layout, const PackageView &package);
// The same of the package on disk in dir.
Import read_as_judge(const Layout &layout, const std::string &dir);

// The package's name for its metadata: the last component of dir, or of the
// folder it stands for ("." the current folder).
std::string package_name(const std::string &dir);

// The name the judge reads for a test file named otherwise ("tests/01" for
// "tests/1"), for a note.
std::string judge_name_for(const Layout &layout, const std::string &misnamed);
