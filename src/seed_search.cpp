// Each run seeds with the second it starts in and writes its files then or
// just after (some file systems keep times to two seconds), from .15.in to
// .35.out; a --cover run writes the first covering seed from that second
// on. The set's run is the seed whose tests' files are newest, as the last
// run that wrote there, and a test is that seed's where its bytes are,
// whatever its time (a copy gives new times in any order). The run began
// with the oldest input file of its tests with pairs. Each test of another seed
// or of none is an older run's where it is older than that and no test after
// it is the seed's, since a run writes from test 15 up: the set is mixed.
// Otherwise it was edited after the run, or written by a run of a seed not
// found, and is named in the seed line; where such tests are 15 to K, in the
// order a run writes them, they are a stopped run's, and the set is mixed
// too. Any test with no pairs is too common to tell a seed on its own: it
// tells one only as test 15 and the newest file, what a run stopped after
// its first test leaves.
#include "seed_search.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "cover.h"
#include "output.h"
#include "set.h"

namespace {

// The seconds a run that wrote one of the files may have started in.
std::set<unsigned> candidate_seconds(const Files &files) {
    std::set<unsigned> seconds;
    for (const auto &[name, file] : files)
        for (long long second = file.written.seconds - 2;
             file.written.seconds > 0 && second <= file.written.seconds + 1; second++)
            if (second >= 0 && second <= 0xFFFFFFFFLL)
                seconds.insert(static_cast<unsigned>(second));
    return seconds;
}

// When each test's files were last and first written.
struct Times {
    const Files &files;
    FileTime newest(int N) const {
        return std::max(files.at(in_name(N)).written, files.at(out_name(N)).written);
    }
    FileTime oldest(int N) const {
        return std::min(files.at(in_name(N)).written, files.at(out_name(N)).written);
    }
    FileTime input(int N) const { return files.at(in_name(N)).written; }
    // Whether tests 15 to last were written one after the other, as a run writes them.
    bool in_write_order(int last) const {
        FileTime previous;
        for (int N = first_test; N <= last; N++)
            for (const FileTime &time : {input(N), files.at(out_name(N)).written}) {
                if (time < previous)
                    return false;
                previous = time;
            }
        return true;
    }
};

// The seeds among the candidates that draw a test with pairs (only beside
// one of those is a test with no pairs a seed's): each test by the seeds
// that draw it, and each seed by the newest file of its tests with pairs.
struct Claims {
    std::map<int, std::vector<unsigned>> drawn_by;
    std::map<unsigned, FileTime> newest_of;
    std::set<unsigned> seeds;

    bool draws(unsigned seed, int N) const {
        const auto found = drawn_by.find(N);
        return found != drawn_by.end() &&
               std::find(found->second.begin(), found->second.end(), seed) != found->second.end();
    }
    // Whether one seed's run came after the other's: the newer files, or on
    // a tie the larger seed.
    bool later(unsigned one, unsigned other) const {
        const FileTime a = newest_of.at(one), b = newest_of.at(other);
        return b < a || (!(a < b) && one > other);
    }
};

// For each whole test, the seeds among those given that draw it.
std::map<int, std::set<unsigned>> seeds_drawing(const std::vector<TestResult> &tests,
                                                const std::set<unsigned> &seeds) {
    std::map<int, std::set<unsigned>> seeds_of;
    for (const unsigned seed : seeds) {
        const SetPairs drawn = drawn_set(seed);
        for (int N = first_test; N <= last_test; N++)
            if (tests[N - first_test].ok() && tests[N - first_test].pairs == drawn.at(N))
                seeds_of[N].insert(seed);
    }
    return seeds_of;
}

// Whether test 15 has no pairs and its files are newer than every other.
bool lone_first_test(const std::vector<TestResult> &tests, const Times &times) {
    if (!tests[0].ok() || !tests[0].pairs.empty())
        return false;
    for (int N = first_test + 1; N <= last_test; N++)
        if (!(times.newest(N) < times.oldest(first_test)))
            return false;
    return true;
}

// The claims of the seeds given on the tests.
Claims claims_of(const std::vector<TestResult> &tests, const Times &times, const std::set<unsigned> &seeds) {
    const std::map<int, std::set<unsigned>> seeds_of = seeds_drawing(tests, seeds);
    const bool lone_first = lone_first_test(tests, times);
    Claims claims;
    for (const auto &[N, drawing] : seeds_of)
        if (!tests[N - first_test].pairs.empty() || (N == first_test && lone_first))
            claims.seeds.insert(drawing.begin(), drawing.end());
    for (const auto &[N, drawing] : seeds_of)
        for (const unsigned seed : drawing)
            if (claims.seeds.count(seed)) {
                claims.drawn_by[N].push_back(seed);
                FileTime &newest = claims.newest_of[seed];
                if ((!tests[N - first_test].pairs.empty() || lone_first) && newest < times.newest(N))
                    newest = times.newest(N);
            }
    return claims;
}

// The set's seed's tests, and when its run began: the oldest input file of
// them with pairs, or of them all where none has any.
std::vector<int> tests_of_seed(const std::vector<TestResult> &tests, const Times &times, const Claims &claims,
                               unsigned seed, FileTime &run_began) {
    std::vector<int> of_seed;
    std::optional<FileTime> with_pairs, any;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() || !claims.draws(seed, N))
            continue;
        of_seed.push_back(N);
        const FileTime input = times.input(N);
        if (!tests[N - first_test].pairs.empty() && (!with_pairs || input < *with_pairs))
            with_pairs = input;
        if (!any || input < *any)
            any = input;
    }
    run_began = with_pairs ? *with_pairs : *any;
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
                   const std::vector<int> &of_seed, FileTime run_began) {
    Others others;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() || std::find(of_seed.begin(), of_seed.end(), N) != of_seed.end())
            continue;
        const FileTime written = times.newest(N);
        // Where both times are whole seconds, an edit does not land in the second of the run it edits.
        const bool before_run = written < run_began || (written.seconds == run_began.seconds &&
                                                        written.whole_seconds() && run_began.whole_seconds());
        if (!before_run || N < of_seed.back()) {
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

// The claims of the candidate seeds of the files' times, and the set's seed
// among them, the latest run's: none where no seed claims a test.
std::optional<unsigned> latest_seed(const std::vector<TestResult> &tests, const Times &times,
                                    Claims &claims) {
    const std::set<unsigned> seconds = candidate_seconds(times.files);
    std::set<unsigned> candidates = covering_from(seconds);
    candidates.insert(seconds.begin(), seconds.end());
    claims = claims_of(tests, times, candidates);
    if (claims.seeds.empty())
        return std::nullopt;
    unsigned seed = *claims.seeds.begin();
    for (const unsigned each : claims.seeds)
        if (claims.later(each, seed))
            seed = each;
    return seed;
}

} // namespace

std::string find_seed(std::vector<TestResult> &tests, const Files &files) {
    const Times times{files};
    Claims claims;
    const std::optional<unsigned> seed = latest_seed(tests, times, claims);
    if (!seed)
        return "seed: not found from the files' times";
    FileTime run_began;
    const std::vector<int> of_seed = tests_of_seed(tests, times, claims, *seed, run_began);
    const Others others = other_tests(tests, times, claims, *seed, of_seed, run_began);
    say_mixed(*seed, of_seed, others);
    std::vector<int> faulty;
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].input_fault || tests[N - first_test].answer_fault)
            faulty.push_back(N);
    return seed_line(*seed, static_cast<int>(of_seed.size()), others.newer, faulty);
}

std::optional<unsigned> seed_of_times(const std::vector<TestResult> &tests, const Files &files) {
    Claims claims;
    return latest_seed(tests, Times{files}, claims);
}
