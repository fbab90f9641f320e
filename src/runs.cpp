#include "runs.h"

#include <algorithm>
#include <optional>
#include <set>

#include "cover.h"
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

// For each whole test, the seeds among those given that draw it.
std::map<int, std::set<unsigned>> claims(const std::vector<Test> &tests, const std::set<unsigned> &seeds) {
    std::map<int, std::set<unsigned>> seeds_of;
    for (const unsigned seed : seeds) {
        const SetPairs drawn = drawn_set(seed);
        for (int N = first_test; N <= last_test; N++)
            if (tests[N - first_test].ok() && tests[N - first_test].pairs == drawn.at(N))
                seeds_of[N].insert(seed);
    }
    return seeds_of;
}

// The seeds that draw a test with pairs: only beside one of those is a test
// with no pairs a seed's.
std::set<unsigned> with_pairs_of(const std::vector<Test> &tests,
                                 const std::map<int, std::set<unsigned>> &seeds_of) {
    std::set<unsigned> with_pairs;
    for (const auto &[N, seeds] : seeds_of)
        if (!tests[N - first_test].pairs.empty())
            with_pairs.insert(seeds.begin(), seeds.end());
    return with_pairs;
}

// The first covering seed from each of the seconds on, as a --cover run
// started in that second writes; one search serves the seconds before the
// seed it finds.
std::set<unsigned> covering_from(const std::set<unsigned> &seconds) {
    std::set<unsigned> covering;
    std::optional<unsigned> found;
    for (const unsigned second : seconds) {
        if (!found || *found < second)
            found = first_covering(second);
        if (found)
            covering.insert(*found);
    }
    return covering;
}

// What a seed line says of the tests it does not count: " for 18 of 21
// tests (not 15-17; 20 faulty)", the tests not the seed's, then the faulty
// ones, so that the tests counted and named are the set; "" for none.
std::string counted(int of_seed, const std::vector<int> &others, const std::vector<int> &faulty) {
    if (of_seed == test_count)
        return "";
    std::string named = others.empty() ? "" : "not " + ranges(others);
    if (!faulty.empty())
        named += (named.empty() ? "" : "; ") + ranges(faulty) + " faulty";
    return " for " + (of_seed == 0 ? std::string("none") : std::to_string(of_seed)) + " of " +
           std::to_string(test_count) + " tests" + (named.empty() ? "" : " (" + named + ")");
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
// after (some file systems keep times to two seconds), and a --cover run
// writes the first covering seed from that second on. The set's run is the
// seed whose tests' files are newest, as the last run that wrote there: a
// test of no other seed, or of another, is an older run's where every file of
// it is older than every file of the set's seed's tests (which a run writes
// from .15.in on), so the set is mixed; a newer one was edited after the run,
// or written by a run of a seed not found, and is named in the seed line. A
// test with no pairs is too common to tell a seed on its own: it is a seed's
// only beside that seed's tests with pairs.
std::string given_seed_line(const std::vector<Test> &tests, unsigned seed) {
    std::vector<int> others, faulty;
    for (int N = first_test; N <= last_test; N++) {
        const Test &test = tests[N - first_test];
        if (!test.input_whole || !test.answer_whole)
            faulty.push_back(N);
        else if (!test.ok())
            others.push_back(N);
    }
    return "seed: " + std::to_string(seed) +
           counted(test_count - static_cast<int>(others.size() + faulty.size()), others, faulty);
}

std::string find_seed(std::vector<Test> &tests, const Files &files) {
    std::set<unsigned> seconds;
    for (const auto &[name, file] : files)
        for (long long second = file.written.seconds - 2;
             file.written.seconds > 0 && second <= file.written.seconds + 1; second++)
            if (second >= 0 && second <= 0xFFFFFFFFLL)
                seconds.insert(static_cast<unsigned>(second));
    std::map<int, std::set<unsigned>> seeds_of = claims(tests, seconds);
    std::set<unsigned> with_pairs = with_pairs_of(tests, seeds_of);
    if (with_pairs.empty()) {
        seeds_of = claims(tests, covering_from(seconds));
        with_pairs = with_pairs_of(tests, seeds_of);
    }
    if (with_pairs.empty())
        return "seed: not found from the files' times";

    // When each test's files were last and first written.
    const auto newest = [&](int N) {
        return std::max(files.at(in_name(N)).written, files.at(out_name(N)).written);
    };
    const auto oldest = [&](int N) {
        return std::min(files.at(in_name(N)).written, files.at(out_name(N)).written);
    };
    // Each seed with tests by its newest file, and each test by the seeds with tests that draw it.
    std::map<unsigned, FileTime> newest_of;
    std::map<int, std::vector<unsigned>> drawn_by;
    for (const auto &[N, seeds] : seeds_of)
        for (const unsigned seed : seeds)
            if (with_pairs.count(seed)) {
                drawn_by[N].push_back(seed);
                if (!tests[N - first_test].pairs.empty() && newest_of[seed] < newest(N))
                    newest_of[seed] = newest(N);
            }
    const auto later = [&](unsigned one, unsigned other) {
        return newest_of[other] < newest_of[one] || (!(newest_of[one] < newest_of[other]) && one > other);
    };
    unsigned set_seed = *with_pairs.begin();
    for (const unsigned seed : with_pairs)
        if (later(seed, set_seed))
            set_seed = seed;

    // A test with no pairs that the seed draws is its run's unless it is older
    // than one of the run's tests with pairs before it, which a run writes
    // first. The run began with the oldest file of its tests.
    const auto draws = [&](unsigned seed, int N) {
        const std::vector<unsigned> &seeds = drawn_by[N];
        return std::find(seeds.begin(), seeds.end(), seed) != seeds.end();
    };
    std::vector<int> of_seed;
    std::optional<FileTime> began_below, run_began;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() || !draws(set_seed, N))
            continue;
        const bool with_pairs = !tests[N - first_test].pairs.empty();
        if (!with_pairs && began_below && newest(N) < *began_below)
            continue;
        of_seed.push_back(N);
        if (with_pairs && (!began_below || oldest(N) < *began_below))
            began_below = oldest(N);
        if (!run_began || oldest(N) < *run_began)
            run_began = oldest(N);
    }
    std::vector<int> of_older_run, newer;
    std::map<unsigned, std::vector<int>> of_older_seed;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok() || std::find(of_seed.begin(), of_seed.end(), N) != of_seed.end())
            continue;
        const FileTime written = newest(N);
        // Where both times are whole seconds, an edit does not land in the second of the run it edits.
        const bool older = written < *run_began || (written.seconds == run_began->seconds &&
                                                    written.whole_seconds() && run_began->whole_seconds());
        if (!older) {
            newer.push_back(N);
            continue;
        }
        tests[N - first_test].of_another_run = true;
        std::vector<unsigned> seeds = drawn_by[N];
        seeds.erase(std::remove(seeds.begin(), seeds.end(), set_seed), seeds.end());
        if (seeds.empty())
            of_older_run.push_back(N);
        else
            of_older_seed[*std::max_element(seeds.begin(), seeds.end(), [&](unsigned one, unsigned other) {
                return later(other, one);
            })].push_back(N);
    }
    if (!of_older_seed.empty() || !of_older_run.empty()) {
        std::string mixed =
            "the set mixes " + std::to_string(1 + of_older_seed.size() + (of_older_run.empty() ? 0 : 1)) +
            " runs: " + (of_seed.size() == 1 ? "test " : "tests ") + ranges(of_seed) +
            (of_seed.size() == 1 ? " is" : " are") + " seed " + std::to_string(set_seed) + "'s";
        for (const auto &[seed, numbers] : of_older_seed)
            mixed += ", " + ranges(numbers) + " seed " + std::to_string(seed) + "'s";
        if (!of_older_run.empty())
            mixed += ", " + ranges(of_older_run) + " an older run's";
        complain(mixed + "; run ratiogen again");
    }
    std::vector<int> faulty;
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].input_fault || tests[N - first_test].answer_fault)
            faulty.push_back(N);
    return "seed: " + std::to_string(set_seed) + counted(static_cast<int>(of_seed.size()), newer, faulty);
}
