// Each run seeds with the second it starts in and writes its files then or
// just after (some file systems keep times to two seconds), from .15.in to
// .35.out; a --cover run writes the first covering seed from that second
// on. The set's run is the seed whose tests' files are newest, as the last
// run that wrote there, and a test with pairs is that seed's where its
// bytes are, whatever its time (a copy gives new times in any order). The
// run began with the oldest input file of its tests with pairs. Each test of
// another seed or of none is an older run's where it is older than that and
// no test with pairs after it is the seed's, since a run writes from test 15
// up: the set is mixed. Otherwise it was edited after the run, or written by a run of a seed not
// found, and is named in the seed line; where such tests are 15 to K, in the
// order a run writes them, they are a stopped run's, and the set is mixed
// too. Any test with no pairs is too common to tell a seed on its own: it
// is the seed's where no older run's test with pairs stands before it, and
// tells a seed only as test 15 and the newest file, what a run stopped after
// its first test leaves.
#include "seed_search.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "output.h"
#include "seed_claims.h"
#include "set.h"

namespace {

// Whether a test last written at that time came before the run that began
// at run_began. Where both times are whole seconds, an edit does not land in
// the second of the run it edits.
bool before(FileTime written, FileTime run_began) {
    return written < run_began ||
           (written.seconds == run_began.seconds && written.whole_seconds() && run_began.whole_seconds());
}

// The set's seed's tests, when its run began (the oldest input file of
// them with pairs, or of them all where none has any), and the last of them
// with pairs, past which a test older than the run is an older run's.
struct SeedTests {
    std::vector<int> tests;
    FileTime run_began;
    int last_with_pairs = 0;
};

// A test with no pairs that the seed draws is its run's unless an older
// run's test with pairs stands before it: it tells no seed on its own.
SeedTests tests_of_seed(const std::vector<TestResult> &tests, const Times &times, const Claims &claims,
                        unsigned seed) {
    const auto drawn = [&](int N) { return tests[N - first_test].ok() && claims.draws(seed, N); };
    const auto has_pairs = [&](int N) { return !tests[N - first_test].pairs.empty(); };
    SeedTests of_seed;
    std::optional<FileTime> with_pairs, any;
    int last_drawn = 0;
    for (int N = first_test; N <= last_test; N++) {
        if (!drawn(N))
            continue;
        const FileTime input = times.input(N);
        if (has_pairs(N) && (!with_pairs || input < *with_pairs))
            with_pairs = input;
        if (has_pairs(N))
            of_seed.last_with_pairs = N;
        if (!any || input < *any)
            any = input;
        last_drawn = N;
    }
    of_seed.run_began = with_pairs ? *with_pairs : *any;
    if (!with_pairs)
        of_seed.last_with_pairs = last_drawn;
    bool older_before = false; // whether an older run's test with pairs stands before N
    for (int N = first_test; N <= last_test; N++) {
        if (drawn(N) && (has_pairs(N) || !older_before))
            of_seed.tests.push_back(N);
        else if (tests[N - first_test].ok() && has_pairs(N) && !drawn(N) && N > of_seed.last_with_pairs &&
                 before(times.newest(N), of_seed.run_began))
            older_before = true;
    }
    return of_seed;
}

// The whole tests that are not the seed's, by who wrote them.
struct Others {
    std::vector<int> newer;                             // edited after the run, or of a seed not found
    std::map<unsigned, std::vector<int>> of_older_seed; // an older run's, of a seed found
    std::vector<int> of_older_run;                      // an older run's, of a seed not found
    std::vector<int> of_stopped_run;                    // of the newer, 15 to K: a stopped run's
};

// The seed an older run's test is of: the latest other than the set's that
// draws it, or none.
std::optional<unsigned> older_seed_of(const Claims &claims, unsigned seed, int N) {
    std::vector<unsigned> seeds = claims.drawn_by.count(N) ? claims.drawn_by.at(N) : std::vector<unsigned>{};
    seeds.erase(std::remove(seeds.begin(), seeds.end(), seed), seeds.end());
    if (seeds.empty())
        return std::nullopt;
    return *std::max_element(seeds.begin(), seeds.end(),
                             [&](unsigned one, unsigned other) { return claims.later(other, one); });
}

// Sorts the tests outside of_seed, marking those of another run.
Others other_tests(std::vector<TestResult> &tests, const Times &times, const Claims &claims, unsigned seed,
                   const SeedTests &of_seed) {
    Others others;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() ||
            std::find(of_seed.tests.begin(), of_seed.tests.end(), N) != of_seed.tests.end())
            continue;
        if (!before(times.newest(N), of_seed.run_began) || N < of_seed.last_with_pairs) {
            others.newer.push_back(N);
            continue;
        }
        tests[N - first_test].of_another_run = true;
        if (const std::optional<unsigned> older = older_seed_of(claims, seed, N))
            others.of_older_seed[*older].push_back(N);
        else
            others.of_older_run.push_back(N);
    }
    size_t stopped = 0; // newer tests 15 on, of no seed found
    while (stopped < others.newer.size() && others.newer[stopped] == first_test + static_cast<int>(stopped) &&
           claims.drawn_by.count(others.newer[stopped]) == 0)
        stopped++;
    if (stopped >= 2 && times.in_write_order(first_test + static_cast<int>(stopped) - 1))
        for (size_t i = 0; i < stopped; i++) {
            others.of_stopped_run.push_back(others.newer[i]);
            tests[others.newer[i] - first_test].of_another_run = true;
        }
    return others;
}

// Says which runs a mixed set's tests are of.
void say_mixed(unsigned seed, const std::vector<int> &of_seed, const Others &others) {
    const size_t runs = 1 + others.of_older_seed.size() + (others.of_older_run.empty() ? 0 : 1) +
                        (others.of_stopped_run.empty() ? 0 : 1);
    if (runs == 1)
        return;
    std::string mixed = "the set mixes " + std::to_string(runs) +
                        " runs: " + (of_seed.size() == 1 ? "test " : "tests ") + ranges(of_seed) +
                        (of_seed.size() == 1 ? " is" : " are") + " seed " + std::to_string(seed) + "'s";
    for (const auto &[older, numbers] : others.of_older_seed)
        mixed += ", " + ranges(numbers) + " seed " + std::to_string(older) + "'s";
    if (!others.of_older_run.empty())
        mixed += ", " + ranges(others.of_older_run) + " an older run's";
    if (!others.of_stopped_run.empty())
        mixed += ", " + ranges(others.of_stopped_run) + " a stopped run's";
    complain(mixed + "; run ratiogen again");
}

} // namespace

std::string find_seed(std::vector<TestResult> &tests, const Files &files) {
    const Times times{files};
    Claims claims;
    const std::optional<unsigned> seed = latest_seed(tests, times, claims);
    if (!seed)
        return "seed: not found from the files' times";
    const SeedTests of_seed = tests_of_seed(tests, times, claims, *seed);
    const Others others = other_tests(tests, times, claims, *seed, of_seed);
    say_mixed(*seed, of_seed.tests, others);
    std::vector<int> faulty;
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].input_fault || tests[N - first_test].answer_fault)
            faulty.push_back(N);
    return seed_line(*seed, static_cast<int>(of_seed.tests.size()), others.newer, faulty);
}

std::optional<unsigned> seed_of_times(const std::vector<TestResult> &tests, const Files &files) {
    Claims claims;
    return latest_seed(tests, Times{files}, claims);
}
