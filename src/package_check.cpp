/*
 * Checks the package in a folder against the way its judge reads it, and returns what it finds as
 * a report. Control enters at check_package, which locks the folder, reads the export's record and
 * has read_as_judge list the tests; refused then ends the check early, with a verdict, where no
 * test is imported. Otherwise check_test judges each listed test and gives it a row. passed_over
 * and stopped_export_left add what lies outside those rows, and their counts with the failed rows
 * decide the status. The helpers that find faults append to one shared list of remarks.
 */
#include "package_check.h"

#include <algorithm>
#include <map>
#include <vector>

#include "checksum.h"
#include "commit.h"
#include "export_tests.h"
#include "folders.h"
#include "judged.h"
#include "lock.h"
#include "output.h"
#include "ownership.h"
#include "package.h"
#include "package_folders.h"
#include "platform.h"
#include "record.h"
#include "recovery.h"
#include "report.h"
#include "set.h"

namespace {

// Where a file comes from, as the export's record has it: the set, the
// hand-made tests beside it, or the package's own.
std::string origin_of(const Record &record, const std::string &relative, const FileRead &file) {
    // The checksum is compared only for a file that could be read. One whose bytes no longer match
    // its recorded checksum is "changed" even where the record also has it in hand_made, since
    // that is looked up last.
    const auto listed = record.files.find(relative);
    if (listed == record.files.end())
        return "hand-made";
    if (!file.exists || !file.failure.empty() || listed->second != checksum(file.bytes))
        return "changed";
    return record.hand_made.count(relative) != 0 ? "beside set" : "this set's";
}

// The files seed writes, as the package holds them where the record numbers
// them: by their paths under its directory, with LF line endings.
std::map<std::string, std::string> seed_files(const Layout &layout, const Record &record, unsigned seed,
                                              Platform platform) {
    const std::map<std::string, std::string> written = set_in_memory(seed, platform);
    std::map<std::string, std::string> files;
    // at() throws for a name the set lacks, so set_in_memory must give an input and an answer for
    // every N from first_test to last_test.
    for (int N = first_test; N <= last_test; N++) {
        const ExportedTest test = set_test(N, written.at(in_name(N)), written.at(out_name(N)), platform);
        // record.first sets the numbering of the paths, so the keys agree with test.input and
        // test.answer, by which check_test looks them up.
        files[package_path(layout, N, true, record.first)] = test.input;
        files[package_path(layout, N, false, record.first)] = test.answer;
    }
    return files;
}

// Checks one test, adding its faults, with seed's files where the record
// lists the test.
PackageRow check_test(const std::string &dir, const PackageTest &test, const Record &record,
                      const std::map<std::string, std::string> &seeds, unsigned seed, SetPairs &inputs,
                      int index, std::vector<Remark> &remarks) {
    const std::string input_path = under(dir, test.input), answer_path = under(dir, test.answer);
    // Both reads are bounded, so an oversized file cannot fill the memory; the answer's bound, 1u
    // << 20, is 1048576 bytes.
    const FileRead input = read_at_most(input_path, largest_package_input);
    const FileRead answer = read_at_most(answer_path, 1u << 20);
    JudgedTest judged = judge_package_test(input, answer, input_path);
    const std::string from_input = origin_of(record, test.input, input),
                      from_answer = origin_of(record, test.answer, answer);
    // The record's files must be the seed's too, byte for byte.
    const auto against_seed = [&](const std::string &path, const FileRead &file, Verdict &fault) {
        // A fault already found stands, so a file gets one fault at most. A path that seeds lacks,
        // as each does when no seed is given, or that the record lacks, as a hand-made file's, is
        // not compared.
        const auto expected = seeds.find(path);
        if (!fault && expected != seeds.end() && record.files.count(path) != 0 &&
            file.bytes != expected->second)
            fault = Fault{0, "expected seed " + std::to_string(seed) +
                                 "'s file byte for byte, as the record lists it"};
    };
    against_seed(test.input, input, judged.input_fault);
    against_seed(test.answer, answer, judged.answer_fault);
    add_fault(remarks, input_path, judged.input_fault);
    add_fault(remarks, answer_path, judged.answer_fault);
    // Keyed by the row's index, so a test whose input is not whole leaves a gap in the keys and
    // does not shift the tests after it.
    if (judged.input_whole)
        inputs[index] = judged.pairs;
    // A row has one origin for both files, so halves that differ count as a change: an input that
    // is "this set's" with an answer that is "hand-made" gives "changed".
    const std::string origin = from_input == from_answer ? from_input : "changed";
    return {test.number, judged.lines, judged.answer, origin, !judged.input_fault && !judged.answer_fault};
}

// Adds the remarks on the files the judge passes over; returns how many are faults.
int passed_over(const Layout &layout, const std::string &dir, const Import &import,
                std::vector<Remark> &remarks) {
    const std::string judge = layout.judge;
    for (const std::string &path : import.beyond_count)
        remarks.push_back({false, under(dir, path), 0,
                           "beyond " + std::string(layout.metadata) + "'s " + layout.count_name + ": " +
                               std::to_string(import.count.value_or(0)) + ", and " + judge +
                               " will not import it",
                           false});
    for (const std::string &path : import.refused_names)
        remarks.push_back({false, under(dir, path), 0, refused_name(path, dir), false});
    // The remark stands at the path that is missing, the second of the pair, and its text names
    // the file that is there.
    for (const auto &[path, missing] : import.unpaired)
        remarks.push_back({false, under(dir, missing), 0,
                           "missing, and " + std::string(judge) + " will not import " + under(dir, path),
                           false});
    for (const std::string &path : import.misnamed)
        remarks.push_back({true, under(dir, path), 0,
                           under(dir, path) + " is not a name " + judge +
                               " reads as a test's: " + judge_name_for(layout, path),
                           true});
    // Misnamed files get a remark but are not counted: 2 files past the count, 1 unpaired and 3
    // misnamed return 3, and misnamed files alone leave the status at 0.
    return static_cast<int>(import.beyond_count.size() + import.unpaired.size() +
                            import.refused_names.size());
}

// Adds what a stopped export left in the package, which its judge may read
// otherwise than the export meant: its journal, where it renamed some files
// and not all, and its temporaries that the judge's names leave out.
// Returns how many there are.
int stopped_export_left(const Layout &layout, const std::string &dir, const Import &import,
                        std::vector<Remark> &remarks) {
    int left = 0;
    if (exists(journal_path(dir))) {
        remarks.push_back({false, journal_path(dir), 0,
                           "an export was stopped midway: export into " + dir + " again to finish it",
                           false});
        left++;
    }
    std::vector<std::string> folders = layout_folders(layout);
    // The empty name stands for the package's own directory, which layout_folders leaves out.
    // Names found there stay bare, with no "/" before them, so they have the same form as the
    // other paths relative to dir.
    folders.insert(folders.begin(), "");
    for (const std::string &folder : folders) {
        std::string failure;
        const std::string path = folder.empty() ? dir : under(dir, folder);
        for (const std::string &name : folder_entries(path, failure)) {
            const std::string relative = folder.empty() ? name : std::string(folder).append("/").append(name);
            // A temporary among refused_names already has its remark and its count from
            // passed_over; without this test it would be counted twice. Only read_group fills that
            // list, so for Polygon and CMS each temporary is counted here.
            if (temporary_for(name).empty() ||
                std::find(import.refused_names.begin(), import.refused_names.end(), relative) !=
                    import.refused_names.end())
                continue;
            remarks.push_back(
                {false, under(dir, relative), 0,
                 "a temporary file a stopped export left: export into " + dir + " again to remove it",
                 false});
            left++;
        }
        if (!failure.empty())
            fail(path, failure);
    }
    return left;
}

// Where the judge imports no test from the package, why: the report's
// refusal or verdict. Empty where it imports some.
bool refused(const Layout &layout, const std::string &dir, const Import &import,
             const std::vector<PackageTest> &tests, PackageReport &report) {
    // The order of the cases matters. Without metadata, icpc's tests may still have been listed,
    // so that case must come before the look at tests; after a metadata fault read_as_judge
    // returns before it lists any, and the last case would hide the reason.
    if (!import.has_metadata)
        report.verdict =
            "no package in " + dir + ": it has no " + layout.metadata + ", which the judge needs";
    else if (import.metadata_fault) {
        const std::string path = under(dir, layout.metadata);
        report.remarks.push_back(
            {false, path, import.metadata_fault->line, import.metadata_fault->what, false});
        report.verdict = imported_line(layout, import, dir);
    } else if (!import.fails_at.empty()) {
        report.remarks.push_back(
            {false, under(dir, import.fails_at), 0,
             "missing, and " + std::string(layout.judge) + "'s import fails there, importing no test",
             false});
        // The counts these two return are dropped, since the verdict already refuses the package;
        // they are called for their remarks alone.
        passed_over(layout, dir, import, report.remarks);
        stopped_export_left(layout, dir, import, report.remarks);
        report.verdict = imported_line(layout, import, dir);
    } else if (tests.empty()) {
        // A missing count is read as 0, so the range of numbers is empty and no test is listed
        // whatever files are there. The verdict then names the metadata as the cause.
        const bool uncounted = layout.counts_tests() && !import.count;
        report.verdict =
            "no tests in " + dir + " as the judge reads it" +
            (uncounted ? ": " + under(dir, layout.metadata) + " gives no " + layout.count_name : "");
    }
    return !report.verdict.empty();
}

} // namespace

PackageReport check_package(const Layout &layout, const std::string &dir, const std::optional<unsigned> &seed,
                            const std::optional<Platform> &platform_given) {
    PackageReport report;
    if (!is_folder(dir)) {
        std::string failure;
        // The failure is looked at first, because an entry that could not be examined says nothing
        // reliable about whether it is there.
        const bool there = entry_at(dir, failure) != Entry::None;
        report.refusal = "no package in " + dir + ": " +
                         (!failure.empty() ? failure
                          : there          ? "it is not a folder"
                                           : "it does not exist");
        return report;
    }
    // Comes before the record, the metadata and the tests are read, as their checksums and paths
    // are compared with each other below.
    lock_package(dir, Turn::Read);
    const Record record = read_record(dir);
    // The caller's choice wins, then the record's; a record that names no platform means this
    // program's own, and any name but "windows" is taken as Linux.
    const Platform platform = platform_given                 ? *platform_given
                              : record.platform.empty()      ? own_platform
                              : record.platform == "windows" ? Platform::Windows
                                                             : Platform::Linux;
    const Import import = read_as_judge(layout, dir);
    // Added before refused can return, so a refused package still shows them.
    for (const std::string &note : import.metadata_notes)
        report.remarks.push_back({true, under(dir, layout.metadata), 0, note, false});
    // The samples come first, so with 2 samples the first judged test has row index 2.
    std::vector<PackageTest> tests = import.samples;
    tests.insert(tests.end(), import.tests.begin(), import.tests.end());
    if (refused(layout, dir, import, tests, report))
        return report;
    // The layouts are compared by address, so layout must be the very object layout_named returns,
    // not a copy. With no seed, or a record of another layout, the map stays empty and
    // against_seed finds nothing to compare.
    const std::map<std::string, std::string> seeds = seed && layout_named(record.layout) == &layout
                                                         ? seed_files(layout, record, *seed, platform)
                                                         : std::map<std::string, std::string>{};
    SetPairs inputs;
    // The size is read before the row is added, so each test's index is its own row's position,
    // from 0. The 0 standing in for an absent seed is never printed, as seeds is empty then.
    for (const PackageTest &test : tests)
        report.rows.push_back(check_test(dir, test, record, seeds, seed.value_or(0), inputs,
                                         static_cast<int>(report.rows.size()), report.remarks));
    report.failed = passed_over(layout, dir, import, report.remarks) +
                    stopped_export_left(layout, dir, import, report.remarks);
    // A row adds 1 even where both its files have faults, so failed counts tests and not remarks.
    for (const PackageRow &row : report.rows)
        report.failed += row.ok ? 0 : 1;
    report.reach = reach_of(inputs);
    report.status = report.failed == 0 ? 0 : 1;
    return report;
}
