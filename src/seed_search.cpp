// Each run seeds with the second it starts in and writes its files then or just
// after (some file systems keep times to two seconds), and a --cover run
// writes the first covering seed from that second on. The set's run is the
// seed whose tests' files are newest, as the last run that wrote there: a
// test of no other seed, or of another, is an older run's where every file of
// it is older than every file of the set's seed's tests (which a run writes
// from .15.in on), so the set is mixed; a newer one was edited after the run,
// or written by a run of a seed not found, and is named in the seed line.
// Any test with no pairs is too common to tell a seed on its own: it is a seed's
// only beside that seed's tests with pairs.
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

// The claims of the seeds given on the tests.
Claims claims_of(const std::vector<TestResult> &tests, const Times &times, const std::set<unsigned> &seeds) {
    const std::map<int, std::set<unsigned>> seeds_of = seeds_drawing(tests, seeds);
    Claims claims;
    for (const auto &[N, drawing] : seeds_of)
        if (!tests[N - first_test].pairs.empty())
            claims.seeds.insert(drawing.begin(), drawing.end());
    for (const auto &[N, drawing] : seeds_of)
        for (const unsigned seed : drawing)
            if (claims.seeds.count(seed)) {
                claims.drawn_by[N].push_back(seed);
                FileTime &newest = claims.newest_of[seed];
                if (!tests[N - first_test].pairs.empty() && newest < times.newest(N))
                    newest = times.newest(N);
            }
    return claims;
}

// The set's seed's tests and when its run began, the oldest file of them.
// Any test with no pairs that the seed draws is its run's unless it is older
// than one of the run's tests with pairs before it, which a run writes first.
std::vector<int> tests_of_seed(const std::vector<TestResult> &tests, const Times &times, const Claims &claims,
                               unsigned seed, FileTime &run_began) {
    std::vector<int> of_seed;
    std::optional<FileTime> began_below, began;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() || !claims.draws(seed, N))
            continue;
        const bool with_pairs = !tests[N - first_test].pairs.empty();
        if (!with_pairs && began_below && times.newest(N) < *began_below)
            continue;
        of_seed.push_back(N);
        if (with_pairs && (!began_below || times.oldest(N) < *began_below))
            began_below = times.oldest(N);
        if (!began || times.oldest(N) < *began)
            began = times.oldest(N);
    }
    run_began = *began;
    return of_seed;
}

// The whole tests that are not the seed's, by who wrote them.
struct Others {
    std::vector<int> newer;                             // edited after the run, or of a seed not found
    std::map<unsigned, std::vector<int>> of_older_seed; // an older run's, of a seed found
    std::vector<int> of_older_run;                      // an older run's, of a seed not found
};

// Sorts the tests outside of_seed, marking those of an older run.
Others other_tests(std::vector<TestResult> &tests, const Times &times, const Claims &claims, unsigned seed,
                   const std::vector<int> &of_seed, FileTime run_began) {
    Others others;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() || std::find(of_seed.begin(), of_seed.end(), N) != of_seed.end())
            continue;
        const FileTime written = times.newest(N);
        // Where both times are whole seconds, an edit does not land in the second of the run it edits.
        const bool older = written < run_began || (written.seconds == run_began.seconds &&
                                                   written.whole_seconds() && run_began.whole_seconds());
        if (!older) {
            others.newer.push_back(N);
            continue;
        }
        tests[N - first_test].of_another_run = true;
        std::vector<unsigned> seeds =
            claims.drawn_by.count(N) ? claims.drawn_by.at(N) : std::vector<unsigned>{};
        seeds.erase(std::remove(seeds.begin(), seeds.end(), seed), seeds.end());
        if (seeds.empty())
            others.of_older_run.push_back(N);
        else
            others
                .of_older_seed[*std::max_element(
                    seeds.begin(), seeds.end(),
                    [&](unsigned one, unsigned other) { return claims.later(other, one); })]
                .push_back(N);
    }
    return others;
}

// Says which runs a mixed set's tests are of.
void say_mixed(unsigned seed, const std::vector<int> &of_seed, const Others &others) {
    if (others.of_older_seed.empty() && others.of_older_run.empty())
        return;
    std::string mixed =
        "the set mixes " +
        std::to_string(1 + others.of_older_seed.size() + (others.of_older_run.empty() ? 0 : 1)) +
        " runs: " + (of_seed.size() == 1 ? "test " : "tests ") + ranges(of_seed) +
        (of_seed.size() == 1 ? " is" : " are") + " seed " + std::to_string(seed) + "'s";
    for (const auto &[older, numbers] : others.of_older_seed)
        mixed += ", " + ranges(numbers) + " seed " + std::to_string(older) + "'s";
    if (!others.of_older_run.empty())
        mixed += ", " + ranges(others.of_older_run) + " an older run's";
    complain(mixed + "; run ratiogen again");
}

} // namespace

std::string find_seed(std::vector<TestResult> &tests, const Files &files) {
    const Times times{files};
    const std::set<unsigned> seconds = candidate_seconds(files);
    Claims claims = claims_of(tests, times, seconds);
    if (claims.seeds.empty())
        claims = claims_of(tests, times, covering_from(seconds));
    if (claims.seeds.empty())
        return "seed: not found from the files' times";

    unsigned seed = *claims.seeds.begin();
    for (const unsigned each : claims.seeds)
        if (claims.later(each, seed))
            seed = each;
    FileTime run_began;
    const std::vector<int> of_seed = tests_of_seed(tests, times, claims, seed, run_began);
    const Others others = other_tests(tests, times, claims, seed, of_seed, run_began);
    say_mixed(seed, of_seed, others);
    std::vector<int> faulty;
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].input_fault || tests[N - first_test].answer_fault)
            faulty.push_back(N);
    return seed_line(seed, static_cast<int>(of_seed.size()), others.newer, faulty);
}
