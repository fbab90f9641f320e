/*
 * Gathers the tests an export writes, works out their numbers and paths in the package, and
 * foresees what the judge would import afterwards. exported_tests puts the tests in the order of
 * their numbers, which numbered_outside, own_metadata_text and foresee rely on when they take the
 * first or the last. Paths and fault messages get their numbers through package_number, so that
 * they agree. foresee has package_after lay the export's files over the package in memory, passes
 * that to read_as_judge, and compares the import with the tests meant to be written.
 */
#include "export_tests.h"

#include <algorithm>

#include "checksum.h"
#include "folders.h"
#include "hand_made.h"
#include "ownership.h"
#include "package.h"
#include "platform.h"
#include "set_shape.h"

ExportedTest set_test(int N, const std::string &input, const std::string &answer, Platform platform) {
    return {N, with_lf(input, stored_newline(platform)), answer + "\n", false};
}

// A hand-made test's answer is written from its judged value, 0 where it has none; the set's come
// from its files. Both files of each test from first_test to last_test must be in checked.files,
// as at() throws on a missing name.
std::vector<ExportedTest> exported_tests(const Checked &checked) {
    std::vector<ExportedTest> tests;
    for (const HandMade &test : checked.hand_made)
        tests.push_back({test.number, lf_input(test.input.bytes),
                         std::to_string(test.judged.answer.value_or(0)) + "\n", true});
    for (int N = first_test; N <= last_test; N++)
        tests.push_back(set_test(N, checked.files.at(in_name(N)).bytes, checked.files.at(out_name(N)).bytes,
                                 checked.platform));
    // The hand-made tests went in first, whatever their numbers; the callers that take front() as
    // the lowest and back() as the highest need them sorted.
    std::sort(tests.begin(), tests.end(),
              [](const ExportedTest &a, const ExportedTest &b) { return a.number < b.number; });
    return tests;
}

// With first 1, test 15 becomes 1 and test 35 becomes 21, while a hand-made test 14 would become
// 0.
int package_number(int N, int first) { return N - first_test + first; }

std::string package_path(const Layout &layout, int N, bool input, int first) {
    return name_of(layout, input ? layout.input : layout.answer, package_number(N, first));
}

std::string exported_path(const Into &into, const ExportedTest &test, bool input, int first) {
    return package_path(into.layout, test.number, input, first);
}

std::string numbered_outside(const Into &into, int first, std::optional<int> &fits) {
    // Needs at least one test: front() and back() of an empty list are undefined.
    const int lowest = package_number(into.tests.front().number, first),
              highest = package_number(into.tests.back().number, first);
    const auto named = [&](const ExportedTest &test, int number) {
        return in_name(test.number) + " would be test " + std::to_string(number);
    };
    std::string fault;
    fits = first;
    if (lowest < into.layout.lowest) {
        // Moves first up by the shortfall: with first 1, hand-made test 3 gets 3 - 15 + 1 = -11,
        // so where the layout's lowest is 1, fits becomes 1 + 1 + 11 = 13 and test 3 lands on 1.
        fits = first + into.layout.lowest - lowest;
        fault = named(into.tests.front(), lowest) + ", below the judge's first, " +
                name_of(into.layout, {"", ""}, into.layout.lowest);
    } else if (highest > largest_number) {
        fits = first - (highest - largest_number);
        fault = named(into.tests.back(), highest) + ", past the last that a package's names hold, " +
                std::to_string(largest_number);
    }
    // The tests may span more numbers than the package has.
    if (package_number(into.tests.front().number, *fits) < into.layout.lowest ||
        package_number(into.tests.back().number, *fits) > largest_number)
        fits = std::nullopt;
    return fault;
}

int counted_last(const Into &into, int last) {
    const auto setters = [&](const Named &file) {
        const std::string relative = name_of(into.layout, file, last + 1);
        return into.earlier.files.count(relative) == 0 && exists(under(into.dir, relative));
    };
    // A number counts only with both its files. With last 21, the setter's 22 and 23 whole and 24
    // lacking its answer, the result is 23.
    while (last < largest_number && setters(into.layout.input) && setters(into.layout.answer))
        last++;
    return last;
}

bool owns_metadata(const Into &into, const std::optional<std::string> &there) {
    const auto listed = into.earlier.files.find(into.layout.metadata);
    // An edit since the export changes the checksum, so an edited file counts as the setter's.
    return !there || (listed != into.earlier.files.end() && listed->second == checksum(*there));
}

std::string own_metadata_text(const Into &into, const std::optional<std::string> &there, int first) {
    const Layout &layout = into.layout;
    if (there && !layout.counts_tests())
        return *there;
    return metadata_text(layout, package_name(into.dir),
                         counted_last(into, package_number(into.tests.back().number, first)));
}

namespace {

// The package in dir as the export numbered from first leaves it.
PackageAfter package_after(const Into &into, int first) {
    const Layout &layout = into.layout;
    std::map<std::string, std::string> written;
    Record now;
    for (const ExportedTest &test : into.tests)
        for (const bool input : {true, false}) {
            const std::string relative = exported_path(into, test, input, first);
            written[relative] = input ? test.input : test.answer;
            now.files[relative] = "";
        }
    const std::optional<std::string> there = contents(under(into.dir, layout.metadata));
    // The setter's own metadata stays out of written, since the export leaves that file as it is.
    if (owns_metadata(into, there))
        written[layout.metadata] = own_metadata_text(into, there, first);
    std::set<std::string> removed;
    for (const Change &change : earlier_files(into.dir, into.earlier, now, layout.metadata).removals)
        removed.insert(change.relative);
    return {into.dir, std::move(written), std::move(removed)};
}

} // namespace

Foreseen foresee(const Into &into, int first) {
    const PackageAfter after = package_after(into, first);
    Foreseen foreseen{read_as_judge(into.layout, after), std::nullopt, {}};
    std::set<std::string> imported;
    for (const PackageTest &test : foreseen.import.tests)
        imported.insert(test.input);
    // The tests are in order, so the first whose input path was not imported has the lowest
    // number.
    for (const ExportedTest &test : into.tests)
        if (imported.count(exported_path(into, test, true, first)) == 0) {
            foreseen.missed = test;
            break;
        }
    if (!foreseen.missed || foreseen.import.fails_at.empty())
        return foreseen;
    // One past the last number counted: lowest 1 and count 21 look at 1 to 21. Without a count the
    // loop does not run.
    const int end = into.layout.lowest + foreseen.import.count.value_or(0);
    for (int number = into.layout.lowest; number < end; number++) {
        const bool input = after.has(name_of(into.layout, into.layout.input, number)),
                   answer = after.has(name_of(into.layout, into.layout.answer, number));
        if (input != answer) // a test of the setter's that lacks a file: theirs to mend
            foreseen.gaps_fillable = false;
        if (!input || !answer)
            foreseen.gaps.push_back(number);
    }
    return foreseen;
}
