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
                        unsigned seed, int stopped_end) {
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
    // Where the times show a stopped run, its tests with no pairs are the
    // seed's only beside a test with pairs of the seed's among them.
    bool pairs_where_stopped = false;
    for (int N = first_test; N <= stopped_end; N++)
        pairs_where_stopped = pairs_where_stopped || (drawn(N) && has_pairs(N));
    bool older_before = false; // whether an older run's test with pairs stands before N
    for (int N = first_test; N <= last_test; N++) {
        if (drawn(N) && (has_pairs(N) || (!older_before && (N > stopped_end || pairs_where_stopped))))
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

// Sorts the tests outside of_seed, marking those of another run. A test with
// pairs that another seed found draws is that seed's run's, whatever its time.
Others other_tests(std::vector<TestResult> &tests, const Times &times, const Claims &claims, unsigned seed,
                   const SeedTests &of_seed, int stopped_end) {
    Others others;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() ||
            std::find(of_seed.tests.begin(), of_seed.tests.end(), N) != of_seed.tests.end())
            continue;
        const std::optional<unsigned> other = older_seed_of(claims, seed, N);
        const bool of_other_seed = other && !tests[N - first_test].pairs.empty();
        if ((!before(times.newest(N), of_seed.run_began) || N < of_seed.last_with_pairs) && !of_other_seed) {
            others.newer.push_back(N);
            continue;
        }
        tests[N - first_test].of_another_run = true;
        if (other)
            others.of_older_seed[*other].push_back(N);
        else
            others.of_older_run.push_back(N);
    }
    // Newer tests 15 on: a stopped run's where the times show one there, or
    // where they are of no seed found and in a run's order.
    int last = first_test - 1;
    for (size_t i = 0; i < others.newer.size() && others.newer[i] == last + 1 &&
                       (others.newer[i] <= stopped_end || claims.drawn_by.count(others.newer[i]) == 0);
         i++)
        last++;
    if (last > first_test && (last <= stopped_end || times.in_write_order(last)))
        for (int N = first_test; N <= last; N++) {
            others.of_stopped_run.push_back(N);
            tests[N - first_test].of_another_run = true;
        }
    return others;
}

// The runs of a set whose seed is found, where it mixes more than one: the
// seed's, the older seeds', an older run's and a stopped run's.
std::vector<MixedRun> runs_of(unsigned seed, const std::vector<int> &of_seed, const Others &others) {
    std::vector<MixedRun> runs = {{of_seed, MixedRun::OfSeed, seed}};
    for (const auto &[older, numbers] : others.of_older_seed)
        runs.push_back({numbers, MixedRun::OfSeed, older});
    if (!others.of_older_run.empty())
        runs.push_back({others.of_older_run, MixedRun::Older, 0});
    if (!others.of_stopped_run.empty())
        runs.push_back({others.of_stopped_run, MixedRun::Stopped, 0});
    return runs.size() < 2 ? std::vector<MixedRun>{} : runs;
}

// A set of no seed found that the times show a run stopped over: its whole
// tests after the stopped run's are an older run's.
std::vector<MixedRun> stopped_over(std::vector<TestResult> &tests, int stopped_end) {
    std::vector<int> stopped, older;
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].ok())
            (N <= stopped_end ? stopped : older).push_back(N);
    if (stopped_end == 0 || stopped.empty() || older.empty())
        return {};
    for (const int N : older)
        tests[N - first_test].of_another_run = true;
    return {{stopped, MixedRun::Stopped, 0}, {older, MixedRun::Older, 0}};
}

} // namespace

FoundSeed find_seed(std::vector<TestResult> &tests, const Files &files, Platform platform) {
    const Times times{files};
    const int stopped_end = times.stopped_run_end();
    Claims claims;
    const std::optional<unsigned> seed = latest_seed(tests, times, platform, claims);
    if (!seed)
        return {{}, stopped_over(tests, stopped_end)};
    const SeedTests of_seed = tests_of_seed(tests, times, claims, *seed, stopped_end);
    const Others others = other_tests(tests, times, claims, *seed, of_seed, stopped_end);
    FoundSeed found{{*seed, static_cast<int>(of_seed.tests.size()), others.newer, {}, std::nullopt},
                    runs_of(*seed, of_seed.tests, others)};
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].input_fault || tests[N - first_test].answer_fault)
            found.finding.faulty.push_back(N);
    return found;
}

std::optional<unsigned> seed_of_times(const std::vector<TestResult> &tests, const Files &files,
                                      Platform platform) {
    Claims claims;
    return latest_seed(tests, Times{files}, platform, claims);
}
