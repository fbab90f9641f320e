// The draws of a set and the files they make: the loop over the tests, with
// the tally giving each test its answer as its lines are drawn.
#include "set.h"

#include <cstdio>
#include <iostream>

#include "draws_at.h"
#include "platform.h"
#include "tally.h"

char infile[128];

namespace {

// The formats of test N's file names, for write_set and for every reader.
constexpr char input_format[] = ".%d.in", answer_format[] = ".%d.out";

} // namespace

std::string in_name(int N) {
    char name[sizeof infile];
    std::snprintf(name, sizeof name, input_format, N);
    return name;
}

std::string out_name(int N) {
    char name[sizeof infile];
    std::snprintf(name, sizeof name, answer_format, N);
    return name;
}

void write_set(unsigned seed, Platform platform, Sink &sink) {
    const char *const newline = written_newline(platform);
    int mx = 0;
    Draws next(seed, platform);
    std::ostream &out = sink.stream();
    for (int N = first_test; N <= last_test; N++) {
        A.clear();
        mx = 0;
        std::sprintf(infile, input_format, N);
        sink.open_file(infile);
        int n = draw_count(next);
        out << n << newline;
        sink.flush_file();
        for (int i = 0; i < n; i++) {
            const auto [a, b] = draw_pair(next);
            out << a << " " << b << newline;
            sink.flush_file();
            tally(a, b, mx);
        }
        sink.complete_file();
        std::sprintf(infile, answer_format, N);
        sink.open_file(infile);
        out << mx;
        if (N < last_test)
            sink.complete_file();
    }
    sink.finish();
}

std::map<std::string, std::string> set_in_memory(unsigned seed, Platform platform) {
    MemoryFiles memory(platform);
    write_set(seed, platform, memory);
    return memory.files();
}

void draw_set(unsigned seed, Platform platform, SetPairs &tests) {
    WrittenOut next(seed, platform);
    for (int N = first_test; N <= last_test; N++) {
        Pairs &pairs = tests[N];
        pairs.resize(static_cast<size_t>(draw_count(next)));
        for (auto &pair : pairs)
            pair = draw_pair(next);
    }
}

std::uint32_t tests_drawn_alike(unsigned seed, Platform platform,
                                const std::array<const Pairs *, test_count> &tests) {
    const DrawsAt draws(seed, platform);
    std::uint32_t alike = 0;
    size_t position = 0;
    for (size_t t = 0; t < test_count; t++) {
        const auto count = static_cast<size_t>(draws[position++] % count_modulus);
        // The count tells most seeds apart; only a test of the same count has its pairs drawn.
        const Pairs *given = tests[t];
        bool same = given && given->size() == count;
        size_t at = position;
        const auto next = [&] { return draws[at++]; };
        for (size_t i = 0; same && i < count; i++)
            same = draw_pair(next) == (*given)[i];
        if (same)
            alike |= 1u << t;
        position += 2 * count;
    }
    return alike;
}

static_assert(test_count * (1 + 2 * (count_modulus - 1)) <= static_cast<int>(DrawsAt::reach),
              "a set's draws lie within the reach of DrawsAt");

std::array<SeedBatch::Values, test_count> drawn_counts(const SeedBatch &batch) {
    std::array<SeedBatch::Values, test_count> counts{};
    batch.chained_counts(count_modulus, 2, counts); // the count, then a and k of each pair
    return counts;
}
