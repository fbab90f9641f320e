/*
 * Sets the files of a set found on disk against the set a seed would write, made in memory, and
 * then counts how many tests are that seed's. The comparison leaves its faults in the test results
 * and the count reads them there, so the comparison has to run first. Tests that are not whole are
 * kept apart, since their contents cannot tell which run wrote them.
 */
#include "runs.h"

#include "platform.h"
#include "set.h"
#include "text.h"

namespace {

// Where two whole input files part: the first line that differs.
Fault compare_input(const std::string &found, const std::string &written, unsigned seed,
                    const std::string &newline) {
    size_t at = 0;
    for (int line = 1;; line++) {
        const size_t found_end = found.find(newline, at), written_end = written.find(newline, at);
        // At the last line the find gives npos, and the substr then takes all that is left. If one
        // file has more lines, the other gives an empty text here, and the two part at that line.
        const std::string has = found.substr(at, found_end - at),
                          writes = written.substr(at, written_end - at);
        if (has != writes || found_end == std::string::npos)
            return Fault{line, "seed " + std::to_string(seed) + " writes " + quoted(writes) +
                                   " there, the file has " + quoted(has)};
        at = found_end + newline.size();
    }
}

} // namespace

void compare_with_seed(std::vector<TestResult> &tests, const Files &files, unsigned seed, Platform platform) {
    const std::map<std::string, std::string> written = set_in_memory(seed, platform);
    // The results are held from first_test on, so there must be one for each number, and files
    // must hold both names of each test, or at throws.
    for (int N = first_test; N <= last_test; N++) {
        TestResult &test = tests[N - first_test];
        const std::string &input = files.at(in_name(N)).bytes, &answer = files.at(out_name(N)).bytes;
        // A part that is not whole is passed over and keeps the fault it already has.
        if (test.input_whole && input != written.at(in_name(N)))
            test.input_fault = compare_input(input, written.at(in_name(N)), seed, stored_newline(platform));
        if (test.answer_whole && answer != written.at(out_name(N)))
            test.answer_fault = Fault{0, "seed " + std::to_string(seed) + " writes " +
                                             written.at(out_name(N)) + ", the file has " + answer};
    }
}

SeedFinding given_seed_finding(const std::vector<TestResult> &tests, unsigned seed) {
    SeedFinding finding{seed, 0, {}, {}, std::nullopt};
    for (int N = first_test; N <= last_test; N++) {
        const TestResult &test = tests[N - first_test];
        if (!test.input_whole || !test.answer_whole)
            finding.faulty.push_back(N);
        else if (!test.ok())
            finding.others.push_back(N);
    }
    // Each test went into at most one of the two lists, so the rest are the seed's: of 21 tests, 3
    // of other runs and 2 faulty would leave 16.
    finding.of_seed = test_count - static_cast<int>(finding.others.size() + finding.faulty.size());
    return finding;
}
