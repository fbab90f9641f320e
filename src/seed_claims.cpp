#include "seed_claims.h"

#include <array>

#include "cover.h"
#include "set.h"

namespace {

// The seconds a run that wrote one of the files may have started in.
std::set<unsigned> candidate_seconds(const Files &files) {
    // A file written in second 100 gives 98 to 101, and the set keeps one of each where files
    // overlap. A file whose seconds are not above zero gives none. The counter is signed, so that
    // 1 - 2 is dropped rather than wrapped into a huge seed.
    std::set<unsigned> seconds;
    for (const auto &[name, file] : files)
        for (long long second = file.written.seconds - 2;
             file.written.seconds > 0 && second <= file.written.seconds + 1; second++)
            if (second >= 0 && second <= 0xFFFFFFFFLL)
                seconds.insert(static_cast<unsigned>(second));
    return seconds;
}

// The seeds a run that wrote .15.in at that time may have drawn from: the
// second it began in, that one or the one before (or, where the time is of
// whole seconds, the slot of two seconds around it), and the first covering
// seed from each.
std::set<unsigned> seeds_fitting_first(FileTime written, Platform platform) {
    const long long earliest = written.seconds - (written.whole_seconds() ? 2 : 1),
                    latest = written.seconds + (written.whole_seconds() ? 1 : 0);
    std::set<unsigned> seconds;
    for (long long second = std::max(earliest, 0LL); second <= std::min(latest, 0xFFFFFFFFLL); second++)
        seconds.insert(static_cast<unsigned>(second));
    std::set<unsigned> fitting = covering_from(seconds, platform);
    fitting.insert(seconds.begin(), seconds.end());
    return fitting;
}

// For each whole test, the seeds among those given that draw it.
std::map<int, std::set<unsigned>> seeds_drawing(const std::vector<TestResult> &tests,
                                                const std::set<unsigned> &seeds, Platform platform) {
    std::array<const Pairs *, test_count> whole{};
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].ok())
            whole[N - first_test] = &tests[N - first_test].pairs;
    std::map<int, std::set<unsigned>> seeds_of;
    for (const unsigned seed : seeds) {
        const std::uint32_t alike = tests_drawn_alike(seed, platform, whole);
        for (int N = first_test; N <= last_test; N++)
            if (alike & (1u << (N - first_test)))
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

// The claims of the seeds given on the tests. A lone test 15 with no pairs
// claims for the seeds among fitting, those a run writing it at its time may
// have drawn from; none where test 15 does not stand alone.
Claims claims_of(const std::vector<TestResult> &tests, const Times &times, const std::set<unsigned> &seeds,
                 const std::optional<std::set<unsigned>> &fitting, Platform platform) {
    const std::map<int, std::set<unsigned>> seeds_of = seeds_drawing(tests, seeds, platform);
    Claims claims;
    for (const auto &[N, drawing] : seeds_of)
        if (!tests[N - first_test].pairs.empty())
            claims.seeds.insert(drawing.begin(), drawing.end());
    if (fitting && seeds_of.count(first_test) != 0)
        for (const unsigned seed : seeds_of.at(first_test))
            if (fitting->count(seed) != 0)
                claims.seeds.insert(seed);
    for (const auto &[N, drawing] : seeds_of)
        for (const unsigned seed : drawing)
            if (claims.seeds.count(seed)) {
                claims.drawn_by[N].push_back(seed);
                FileTime &newest = claims.newest_of[seed];
                if ((!tests[N - first_test].pairs.empty() || fitting) && newest < times.newest(N))
                    newest = times.newest(N);
            }
    return claims;
}

// Whether every whole test with pairs is claimed: no other seed draws one
// of them but by chance.
bool all_claimed(const std::vector<TestResult> &tests, const Claims &claims) {
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].ok() && !tests[N - first_test].pairs.empty() &&
            claims.drawn_by.count(N) == 0)
            return false;
    return true;
}

} // namespace

std::optional<unsigned> latest_seed(const std::vector<TestResult> &tests, const Times &times,
                                    Platform platform, Claims &claims) {
    const std::set<unsigned> seconds = candidate_seconds(times.files);
    const std::optional<std::set<unsigned>> fitting =
        lone_first_test(tests, times) ? std::optional(seeds_fitting_first(times.input(first_test), platform))
                                      : std::nullopt;
    if (!fitting)
        claims = claims_of(tests, times, seconds, fitting, platform);
    // The first covering seeds from those seconds are searched for only
    // where a lone test 15 may be a covering run's, or the seconds' own
    // seeds leave a test unclaimed.
    if (fitting || !all_claimed(tests, claims)) {
        std::set<unsigned> candidates = covering_from(seconds, platform);
        candidates.insert(seconds.begin(), seconds.end());
        claims = claims_of(tests, times, candidates, fitting, platform);
    }
    if (claims.seeds.empty())
        return std::nullopt;
    unsigned seed = *claims.seeds.begin();
    for (const unsigned each : claims.seeds)
        if (claims.later(each, seed))
            seed = each;
    return seed;
}
