// Which run made a set, found from its files' times: sets laid out in memory
// as a check reads them, each test written by a chosen seed at a chosen
// time, against the seed line and the note of a mixed set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bounds.h"
#include "cover.h"
#include "seed_search.h"
#include "set.h"
#include "text_report.h"

namespace {

constexpr unsigned S = 1700000000; // a run's second, and so its seed

// A time in second, at a fraction of it (none: a whole second, as FAT keeps).
FileTime at(long long second, long nanoseconds = 500000000) { return {second, nanoseconds}; }

// The time of the file written position-th in second, a microsecond after the one before.
FileTime nth(long long second, long position) { return at(second, 100000000 + 1000 * position); }

// The position of a test's file in the order a run writes them: .15.in,
// .15.out, .16.in, ...
long written_as(int N, bool input) { return 2L * (N - first_test) + (input ? 0 : 1); }

struct Found {
    std::string line, note;
    std::vector<int> failed; // the tests the check fails
};

// Where a file comes from: the seed that wrote it, and when.
struct Source {
    unsigned seed;
    FileTime time;
};

// Lays out each file of test N as its source says, its input replaced where
// inputs gives one, then finds the set's seed as a check does.
Found find_files(const std::function<Source(int N, bool input)> &source_of,
                 const std::map<int, std::string> &inputs = {}) {
    Files files;
    std::vector<TestResult> tests;
    for (int N = first_test; N <= last_test; N++) {
        for (const bool input : {true, false}) {
            const Source source = source_of(N, input);
            const std::string name = input ? in_name(N) : out_name(N);
            FileRead &file = files[name];
            file.exists = true;
            file.bytes =
                input && inputs.count(N) ? inputs.at(N) : set_in_memory(source.seed, own_platform).at(name);
            file.written = source.time;
        }
        tests.push_back(judge_test(files[in_name(N)], files[out_name(N)], in_name(N), "\n"));
    }
    Found found;
    const FoundSeed seed = find_seed(tests, files, own_platform);
    found.line = "seed: " + seed_words(seed.finding);
    found.note = seed.mixed.empty() ? "" : "ratiogen: " + mixed_line(seed.mixed) + "\n";
    for (int N = first_test; N <= last_test; N++)
        if (!tests[N - first_test].ok())
            found.failed.push_back(N);
    return found;
}

// Lays out each test N as seed_of(N) writes it, its files written at time_of(N).
Found find(const std::function<unsigned(int)> &seed_of, const std::function<FileTime(int)> &time_of,
           const std::map<int, std::string> &inputs = {}) {
    return find_files([&](int N, bool) { return Source{seed_of(N), time_of(N)}; }, inputs);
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

// The tests seed draws on this platform, as numbers.
SetPairs drawn_set(unsigned seed) {
    SetPairs tests;
    draw_set(seed, own_platform, tests);
    return tests;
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

// The first seed from start on that draws test N with no pairs.
unsigned seed_with_no_pairs_at(int N, unsigned start) {
    unsigned seed = start;
    while (!drawn_set(seed).at(N).empty())
        seed++;
    return seed;
}

// A test N from 16 on whose answer file is the same in both seeds' sets,
// and whose inputs differ.
int same_answer_test(unsigned one, unsigned other) {
    const auto a = set_in_memory(one, own_platform), b = set_in_memory(other, own_platform);
    for (int N = first_test + 1; N < last_test; N++)
        if (a.at(out_name(N)) == b.at(out_name(N)) && a.at(in_name(N)) != b.at(in_name(N)))
            return N;
    return 0;
}

// Tests 15 to last as numbers.
std::vector<int> up_to(int last) {
    std::vector<int> numbers;
    for (int N = first_test; N <= last; N++)
        numbers.push_back(N);
    return numbers;
}

// Tests first to 35 as numbers.
std::vector<int> from(int first) {
    std::vector<int> numbers;
    for (int N = first; N <= last_test; N++)
        numbers.push_back(N);
    return numbers;
}

// Runs stopped between two files, and copies that give the files new times
// in the order a folder lists them: the set is told mixed where a stopped
// run left it so, and whole where it is one seed's.
TEST(SeedSearch, StoppedRunsAndCopies) {
    const unsigned old = S, later = S + 1000; // an older run's seed, and a later one's
    const std::string again = "; run ratiogen again\n";
    const std::string mixes = "ratiogen: the set mixes 2 runs: ";
    // A test N whose old answer file holds what the later run's input needs.
    int same_answer = 16;
    while (same_answer < last_test - 1 && set_in_memory(later, own_platform).at(out_name(same_answer)) !=
                                              set_in_memory(old, own_platform).at(out_name(same_answer)))
        same_answer++;
    ASSERT_LT(same_answer, last_test - 1) << "no test before 34 whose two seeds' answers agree";
    const unsigned covering = *first_covering(later, own_platform);
    const unsigned empty_first = seed_with_no_pairs_at(first_test, later);
    const unsigned empty_last = seed_with_no_pairs_at(last_test, S);
    // A test from 16 on whose answer is the same in a --seed run's set and the old one's.
    const int killed_at = same_answer_test(42, old);
    ASSERT_NE(killed_at, 0) << "no test whose answer seeds 42 and " << old << " share";
    // Seeds that draw test 15 with no pairs: one far from every candidate,
    // one of an older run, and one whose next seed does too.
    const unsigned empty_first_elsewhere = seed_with_no_pairs_at(first_test, 1),
                   empty_first_old = seed_with_no_pairs_at(first_test, S);
    // (The first covering seeds from its second and the one before draw test
    // 15 with pairs: a --cover run begun then could have written it.)
    const auto draws_15_empty = [](unsigned seed) { return drawn_set(seed).at(first_test).empty(); };
    unsigned empty_first_twice = S;
    while (!draws_15_empty(empty_first_twice) || !draws_15_empty(empty_first_twice + 1) ||
           draws_15_empty(*first_covering(empty_first_twice - 1, own_platform)) ||
           draws_15_empty(*first_covering(empty_first_twice, own_platform)))
        empty_first_twice++;
    // Two runs' sets whose test 21 has no pairs, the same bytes in both.
    const unsigned older_empty_21 = seed_with_no_pairs_at(21, S),
                   later_empty_21 = seed_with_no_pairs_at(21, later);
    struct Case {
        std::string what;
        std::function<Source(int, bool)> source_of;
        std::string line, note;
        std::vector<int> failed;
    };
    std::vector<int> after_same, after_17;
    for (int N = 18; N <= last_test; N++)
        after_17.push_back(N);
    for (int N = same_answer + 1; N <= last_test; N++)
        after_same.push_back(N);
    const std::vector<Case> cases = {
        {"stopped between .N.in and .N.out, the old .N.out right for the new input",
         [&](int N, bool input) {
             const bool new_file = N < same_answer || (N == same_answer && input);
             return new_file ? Source{later, at(later)} : Source{old, at(old)};
         },
         "seed: " + of(later) + " for " + std::to_string(same_answer - first_test + 1) + " of 21 tests",
         mixes + "tests 15-" + std::to_string(same_answer) + " are seed " + of(later) + "'s, " +
             std::to_string(same_answer + 1) + "-35 seed " + of(old) + "'s" + again,
         after_same},
        {"a --cover run stopped over a plain set",
         [&](int N, bool) {
             return N <= 20 ? Source{covering, at(later)} : Source{old, at(old)};
         },
         "seed: " + of(covering) + " for 6 of 21 tests",
         mixes + "tests 15-20 are seed " + of(covering) + "'s, 21-35 seed " + of(old) + "'s" + again,
         {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
        {"a --seed run stopped over a plain set, in the order a run writes",
         [&](int N, bool input) {
             return N <= 19 ? Source{42, nth(later, written_as(N, input))} : Source{old, at(old)};
         },
         "seed: " + of(old) + " for 16 of 21 tests (not 15-19)",
         mixes + "tests 20-35 are seed " + of(old) + "'s, 15-19 a stopped run's" + again,
         {15, 16, 17, 18, 19}},
        {"a run stopped after test 15, with no pairs, over a copied set",
         [&](int N, bool) {
             return N == 15 ? Source{empty_first, at(empty_first)} : Source{old, at(old - 5000)};
         },
         "seed: " + of(empty_first) + " for 1 of 21 tests",
         mixes + "test 15 is seed " + of(empty_first) + "'s, 16-35 an older run's" + again,
         {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
        {"a run stopped after test 17 over a copied set, test 21 of no pairs in both",
         [&](int N, bool) {
             return N <= 17 ? Source{later_empty_21, at(later_empty_21)}
                            : Source{older_empty_21, at(old - 5000)};
         },
         "seed: " + of(later_empty_21) + " for 3 of 21 tests",
         mixes + "tests 15-17 are seed " + of(later_empty_21) + "'s, 18-35 an older run's" + again, after_17},
        {"copied newest first, test 35 with no pairs",
         [&](int N, bool input) {
             return Source{empty_last, nth(empty_last, 41 - written_as(N, input))};
         },
         "seed: " + of(empty_last),
         "",
         {}},
        {"tests 15 and 16 edited, 16 first",
         [&](int N, bool input) {
             if (N > 16)
                 return Source{old, at(old)};
             return Source{old + 5000 + static_cast<unsigned>(N), nth(old + 60, 41 - written_as(N, input))};
         },
         "seed: " + of(old) + " for 19 of 21 tests (not 15-16)",
         "",
         {}},
        {"an edit given the old time back",
         [&](int N, bool input) {
             return Source{N == 15 ? old + 5000 : old, nth(old, written_as(N, input))};
         },
         "seed: " + of(old) + " for 20 of 21 tests (not 15)",
         "",
         {}},
        {"an edit in the run's whole second",
         [&](int N, bool) {
             return Source{N == 22 ? old + 5000 : old, at(old, 0)};
         },
         "seed: " + of(old) + " for 20 of 21 tests (not 22)",
         "",
         {}},
        // A run stopped midway leaves tests 15 to K written in its order,
        // each newer than the last, and all newer than every file after
        // them, which no single run does: the set is mixed, whoever drew it.
        {"a --seed run stopped between .K.in and .K.out, the old .K.out right",
         [&](int N, bool input) {
             const bool new_file = N < killed_at || (N == killed_at && input);
             return new_file ? Source{42, nth(later, written_as(N, input))} : Source{old, at(old)};
         },
         "seed: " + of(old) + " for " + std::to_string(last_test - killed_at) + " of 21 tests (not 15-" +
             std::to_string(killed_at) + ")",
         mixes + "tests " + std::to_string(killed_at + 1) + "-35 are seed " + of(old) + "'s, 15-" +
             std::to_string(killed_at) + " a stopped run's" + again,
         up_to(killed_at)},
        {"a --seed run stopped over a set, test 15 of no pairs in both",
         [&](int N, bool input) {
             return N <= 19 ? Source{empty_first_elsewhere, nth(empty_first_old + 1000, written_as(N, input))}
                            : Source{empty_first_old, at(empty_first_old)};
         },
         "seed: " + of(empty_first_old) + " for 16 of 21 tests (not 15-19)",
         mixes + "tests 20-35 are seed " + of(empty_first_old) + "'s, 15-19 a stopped run's" + again,
         up_to(19)},
        {"a --seed run stopped before test 35, the older set's test 35 of no pairs",
         [&](int N, bool input) {
             return N <= 34 ? Source{42, nth(later, written_as(N, input))}
                            : Source{empty_last, at(empty_last)};
         },
         "seed: not found from the files' times",
         mixes + "tests 15-34 are a stopped run's, 35 an older run's" + again,
         {35}},
        {"a --seed run stopped over a --seed set",
         [&](int N, bool input) {
             return N <= 19 ? Source{42, nth(later, written_as(N, input))} : Source{43, at(old)};
         },
         "seed: not found from the files' times",
         mixes + "tests 15-19 are a stopped run's, 20-35 an older run's" + again, from(20)},
        // A found seed's tests are its run's, whatever the order of the times.
        {"a run stopped after test 17 under a set stamped 30 seconds ahead",
         [&](int N, bool input) {
             return N <= 17 ? Source{old - 20, nth(old - 20, written_as(N, input))} : Source{old, at(old)};
         },
         "seed: " + of(old) + " for 18 of 21 tests",
         mixes + "tests 18-35 are seed " + of(old) + "'s, 15-17 seed " + of(old - 20) + "'s" + again,
         up_to(17)},
        // A lone test 15 with no pairs claims only for the seeds whose run
        // could have written it then: not the next second's.
        {"copied newest first, test 15 of no pairs, the next second's seed drawing it too",
         [&](int N, bool input) {
             return Source{empty_first_twice, nth(empty_first_twice, 41 - written_as(N, input))};
         },
         "seed: " + of(empty_first_twice),
         "",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = find_files(c.source_of);
        EXPECT_EQ(found.line, c.line);
        EXPECT_EQ(found.note, c.note);
        EXPECT_EQ(found.failed, c.failed);
    }
}

// The seed line against a seed given counts the seed's tests and names the
// others, whole ones not the seed's first, then the faulty, so that the two
// make the set.
TEST(SeedLine, TheTestsCountedAndNamedMakeTheSet) {
    struct Case {
        std::vector<int> others, faulty;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{}, {}, "seed: 777"},
        {{20}, {19}, "seed: 777 for 19 of 21 tests (not 20; 19 faulty)"},
        {{}, {15, 16, 17, 30}, "seed: 777 for 17 of 21 tests (15-17, 30 faulty)"},
        {{21, 22}, {}, "seed: 777 for 19 of 21 tests (not 21-22)"},
        {{15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34},
         {35},
         "seed: 777 for none of 21 tests (not 15-34; 35 faulty)"},
    };
    for (const Case &c : cases) {
        std::vector<TestResult> tests(test_count);
        for (TestResult &test : tests)
            test.input_whole = test.answer_whole = true;
        for (const int N : c.others)
            tests[N - first_test].input_fault = Fault{1, "seed 777 writes another line there"};
        for (const int N : c.faulty) {
            tests[N - first_test].input_whole = false;
            tests[N - first_test].input_fault = Fault{1, "the file is empty"};
        }
        EXPECT_EQ("seed: " + seed_words(given_seed_finding(tests, 777)), c.line);
    }
}

// The covering search, which tells sets apart from their counts and first
// pairs, finds what the check's own report finds of each set drawn whole:
// every bound reached and no two inputs alike. Searches one after the other
// on either platform, across the last seed, over seeds whose tables start
// anew, and from a seed whose counts may cover but two of whose inputs are
// alike.
TEST(CoverSearch, FindsTheFirstSetTheReportFindsCovering) {
    struct Case {
        Platform platform;
        unsigned start;
    };
    const Case cases[] = {
        {Platform::Linux, 4294967000u}, {Platform::Linux, 2147480000u},   {Platform::Linux, 0u},
        {Platform::Linux, 1660008u},    {Platform::Windows, 4294967000u}, {Platform::Windows, 0u},
        {Platform::Windows, 2624345u},
    };
    for (const Case &c : cases) {
        unsigned from = c.start;
        for (int search = 0; search < 12; search++) {
            SCOPED_TRACE(std::to_string(from) + (c.platform == Platform::Windows ? " on Windows" : ""));
            unsigned expected = from;
            SetPairs tests;
            for (;; expected++) {
                draw_set(expected, c.platform, tests);
                if (missed_bounds(tests).empty() && same_inputs(tests).empty())
                    break;
            }
            ASSERT_EQ(first_covering(from, c.platform), expected);
            from = expected + 1;
        }
    }
}

} // namespace
