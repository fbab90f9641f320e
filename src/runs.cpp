#include "runs.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "output.h"
#include "platform.h"
#include "set.h"

namespace {

// Where two whole input files part: the first line that differs.
Fault compare_input(const std::string &found, const std::string &written, unsigned seed) {
    const std::string newline = stored_newline();
    size_t at = 0;
    for (int line = 1;; line++) {
        const size_t found_end = found.find(newline, at), written_end = written.find(newline, at);
        const std::string has = found.substr(at, found_end - at),
                          writes = written.substr(at, written_end - at);
        if (has != writes || found_end == std::string::npos)
            return Fault{line, "seed " + std::to_string(seed) + " writes " + quoted(writes) +
                                   " there, the file has " + quoted(has)};
        at = found_end + newline.size();
    }
}

// The files seed writes on the target platform, drawn in memory by the code
// that writes them.
std::map<std::string, std::string> set_of(unsigned seed) {
    keep_in_memory();
    write_set(seed);
    return kept_files();
}

// Test numbers as ranges: "15-17, 20".
std::string ranges(const std::vector<int> &numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); i++) {
        size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            last++;
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (last > i)
            text += "-" + std::to_string(numbers[last]);
        i = last;
    }
    return text;
}

} // namespace

void compare_with_seed(std::vector<Test> &tests, const Files &files, unsigned seed) {
    const std::map<std::string, std::string> written = set_of(seed);
    for (int N = first_test; N <= last_test; N++) {
        Test &test = tests[N - first_test];
        const std::string &input = files.at(in_name(N)).bytes, &answer = files.at(out_name(N)).bytes;
        if (test.input_whole && input != written.at(in_name(N)))
            test.input_fault = compare_input(input, written.at(in_name(N)), seed);
        if (test.answer_whole && answer != written.at(out_name(N)))
            test.answer_fault = Fault{0, "seed " + std::to_string(seed) + " writes " +
                                             written.at(out_name(N)) + ", the file has " + answer};
    }
}

// A run seeds with the second it starts in and writes its files then or just
// after, and some file systems keep times to two seconds. The newest seed
// with tests is the set's, as the last run that wrote there; tests of an
// older seed, or of none and older than it, were left by an earlier run, and
// the set is mixed. A test with no pairs is too common to tell a seed on its
// own: it is a seed's only beside that seed's tests with pairs.
std::string find_seed(std::vector<Test> &tests, const Files &files) {
    std::set<unsigned> candidates;
    for (const auto &[name, file] : files)
        for (std::time_t second = file.written - 2; file.written > 0 && second <= file.written + 1; second++)
            if (second >= 0 && second <= std::time_t{0xFFFFFFFF})
                candidates.insert(static_cast<unsigned>(second));
    std::map<int, std::set<unsigned>> seeds_of; // test N's seeds, for each whole test
    for (const unsigned candidate : candidates) {
        const std::map<std::string, std::string> written = set_of(candidate);
        for (int N = first_test; N <= last_test; N++)
            if (tests[N - first_test].ok() && files.at(in_name(N)).bytes == written.at(in_name(N)) &&
                files.at(out_name(N)).bytes == written.at(out_name(N)))
                seeds_of[N].insert(candidate);
    }
    // A test with no pairs is a seed's only where that seed has tests with pairs.
    std::set<unsigned> with_pairs;
    for (const auto &[N, seeds] : seeds_of)
        if (!tests[N - first_test].pairs.empty())
            with_pairs.insert(seeds.begin(), seeds.end());
    if (with_pairs.empty())
        return "seed: not found from the files' times";
    const unsigned newest = *with_pairs.rbegin();

    std::map<unsigned, std::vector<int>, std::greater<>> runs; // tests by seed, the set's seed first
    std::vector<int> of_older_run;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok())
            continue;
        std::set<unsigned> seeds;
        for (const unsigned seed : seeds_of[N])
            if (with_pairs.count(seed))
                seeds.insert(seed);
        if (seeds.count(newest))
            runs[newest].push_back(N);
        else if (!seeds.empty())
            runs[*seeds.rbegin()].push_back(N);
        else if (std::min(files.at(in_name(N)).written, files.at(out_name(N)).written) + 2 <
                 static_cast<std::time_t>(newest))
            of_older_run.push_back(N);
    }
    const std::vector<int> &of_seed = runs[newest];
    if (runs.size() > 1 || !of_older_run.empty()) {
        std::string mixed = "the set mixes " + std::to_string(runs.size() + (of_older_run.empty() ? 0 : 1)) +
                            " runs: " + (of_seed.size() == 1 ? "test " : "tests ") + ranges(of_seed) +
                            (of_seed.size() == 1 ? " is" : " are") + " seed " + std::to_string(newest) + "'s";
        for (const auto &[seed, numbers] : runs)
            if (seed != newest)
                mixed += ", " + ranges(numbers) + " seed " + std::to_string(seed) + "'s";
        if (!of_older_run.empty())
            mixed += ", " + ranges(of_older_run) + " an older run's";
        complain(mixed + "; run ratiogen again");
        for (int N = first_test; N <= last_test; N++)
            if (std::find(of_seed.begin(), of_seed.end(), N) == of_seed.end())
                tests[N - first_test].of_another_run = true;
    }
    const int of_set = static_cast<int>(of_seed.size());
    return "seed: " + std::to_string(newest) +
           (of_set == test_count
                ? ""
                : " for " + std::to_string(of_set) + " of " + std::to_string(test_count) + " tests");
}
