// Which run made a set, found from its files' times: sets laid out in memory
// as a check reads them, each test written by a chosen seed at a chosen
// time, against the seed line and the note of a mixed set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "seed_search.h"
#include "set.h"

namespace {

constexpr unsigned S = 1700000000; // a run's second, and so its seed

// A time in second, at a fraction of it (none: a whole second, as FAT keeps).
FileTime at(long long second, long nanoseconds = 500000000) { return {second, nanoseconds}; }

struct Found {
    std::string line, note;
};

// Lays out each test N as seed_of(N) writes it, its files written at
// time_of(N), then finds its seed as a check does.
Found find(const std::function<unsigned(int)> &seed_of, const std::function<FileTime(int)> &time_of,
           const std::map<int, std::string> &inputs = {}) {
    Files files;
    std::vector<TestResult> tests;
    for (int N = first_test; N <= last_test; N++) {
        const std::map<std::string, std::string> written = set_in_memory(seed_of(N));
        for (const std::string &name : {in_name(N), out_name(N)}) {
            FileRead &file = files[name];
            file.exists = true;
            file.bytes = written.at(name);
            file.written = time_of(N);
        }
        if (inputs.count(N))
            files[in_name(N)].bytes = inputs.at(N);
        tests.push_back(judge_test(files[in_name(N)], files[out_name(N)], in_name(N), "\n"));
    }
    testing::internal::CaptureStderr();
    Found found;
    found.line = find_seed(tests, files);
    found.note = testing::internal::GetCapturedStderr();
    return found;
}

std::string of(unsigned seed) { return std::to_string(seed); }

TEST(SeedSearch, FromTheSecondsTheFilesWereWrittenIn) {
    struct Case {
        const char *what;
        std::function<unsigned(int)> seed_of;
        std::function<FileTime(int)> time_of;
        std::string line, note;
    };
    const auto one_seed = [](unsigned seed) { return [seed](int) { return seed; }; };
    const auto written = [](FileTime time) { return [time](int) { return time; }; };
    const std::string again = "; run ratiogen again\n";
    const std::vector<Case> cases = {
        {"written in the run's second", one_seed(S), written(at(S)), "seed: " + of(S), ""},
        {"a whole second", one_seed(S), written(at(S, 0)), "seed: " + of(S), ""},
        {"two seconds after it", one_seed(S), written(at(S + 2)), "seed: " + of(S), ""},
        {"the second before it", one_seed(S), written(at(S - 1)), "seed: " + of(S), ""},
        {"three seconds after it", one_seed(S), written(at(S + 3)), "seed: not found from the files' times",
         ""},
        {"a later run stopped after test 20", [](int N) { return N <= 20 ? S + 9 : S; },
         [](int N) { return N <= 20 ? at(S + 9) : at(S); }, "seed: " + of(S + 9) + " for 6 of 21 tests",
         "ratiogen: the set mixes 2 runs: tests 15-20 are seed " + of(S + 9) + "'s, 21-35 seed " + of(S) +
             "'s" + again},
        {"a later run stopped after its first test", [](int N) { return N == 15 ? S + 9 : S; },
         [](int N) { return N == 15 ? at(S + 9) : at(S); }, "seed: " + of(S + 9) + " for 1 of 21 tests",
         "ratiogen: the set mixes 2 runs: test 15 is seed " + of(S + 9) + "'s, 16-35 seed " + of(S) + "'s" +
             again},
        // Times kept to two seconds make the stopped run's files as old as
        // the older run's: the later run is the larger seed.
        {"a later run stopped, its times as old", [](int N) { return N <= 20 ? S + 1 : S; },
         written(at(S, 0)), "seed: " + of(S + 1) + " for 6 of 21 tests",
         "ratiogen: the set mixes 2 runs: tests 15-20 are seed " + of(S + 1) + "'s, 21-35 seed " + of(S) +
             "'s" + again},
        {"a test edited after the run", [](int N) { return N == 22 ? S + 5000 : S; },
         [](int N) { return N == 22 ? at(S + 60) : at(S); },
         "seed: " + of(S) + " for 20 of 21 tests (not 22)", ""},
        {"a test of a run long before", [](int N) { return N == 35 ? S - 5000 : S; },
         [](int N) { return N == 35 ? at(S - 5000) : at(S); }, "seed: " + of(S) + " for 20 of 21 tests",
         "ratiogen: the set mixes 2 runs: tests 15-34 are seed " + of(S) + "'s, 35 seed " + of(S - 5000) +
             "'s" + again},
        {"a test older than the run, of a seed not found", [](int N) { return N == 35 ? S - 7000 : S; },
         [](int N) { return N == 35 ? at(S - 5000) : at(S); }, "seed: " + of(S) + " for 20 of 21 tests",
         "ratiogen: the set mixes 2 runs: tests 15-34 are seed " + of(S) + "'s, 35 an older run's" + again},
        // In whole seconds an edit in the run's own second cannot be told
        // from the run's files: it is taken as older, not as the run's.
        {"an edit in the run's whole second", [](int N) { return N == 22 ? S + 5000 : S; }, written(at(S, 0)),
         "seed: " + of(S) + " for 20 of 21 tests",
         "ratiogen: the set mixes 2 runs: tests 15-21, 23-35 are seed " + of(S) + "'s, 22 an older run's" +
             again},
        {"an edit later in the run's second", [](int N) { return N == 22 ? S + 5000 : S; },
         [](int N) { return N == 22 ? at(S, 900000000) : at(S); },
         "seed: " + of(S) + " for 20 of 21 tests (not 22)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = find(c.seed_of, c.time_of);
        EXPECT_EQ(found.line, c.line);
        EXPECT_EQ(found.note, c.note);
    }
}

// A test with no pairs is drawn by too many seeds to tell one: it is a
// seed's beside that seed's tests with pairs, and tells no seed alone.
TEST(SeedSearch, TestsWithNoPairs) {
    unsigned seed = S;
    int empty = 0; // a test that seed draws with no pairs
    while (empty == 0) {
        const SetPairs drawn = drawn_set(++seed);
        for (const auto &[N, pairs] : drawn)
            if (pairs.empty() && empty == 0)
                empty = N;
    }
    SCOPED_TRACE("seed " + of(seed) + ", test " + std::to_string(empty));
    const auto of_seed = [&](int) { return seed; };
    const auto in_its_second = [&](int) { return at(seed); };
    EXPECT_EQ(find(of_seed, in_its_second).line, "seed: " + of(seed));
    // Every input emptied: no seed found, however many draw empty tests.
    std::map<int, std::string> none;
    for (int N = first_test; N <= last_test; N++)
        none[N] = "0\n";
    EXPECT_EQ(find(of_seed, in_its_second, none).line, "seed: not found from the files' times");
}

} // namespace
