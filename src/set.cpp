// The draws of a set and the files they make: the loop over the tests, with
// the tally giving each test its answer as its lines are drawn.
#include "set.h"

#include <cstdio>
#include <iostream>

#include "platform.h"
#include "tally.h"

char infile[128];

namespace {

// The formats of test N's file names, for write_set and for every reader.
constexpr char input_format[] = ".%d.in", answer_format[] = ".%d.out";

// The draws of a test from a generator: its line count, and each line's a
// and then b = k * a.
template <class Generator> int draw_count(Generator &next) { return next() % count_modulus; }

template <class Generator> std::pair<int, int> draw_pair(Generator &next) {
    int a = next() % a_modulus + 1;
    int b = (next() % k_modulus + 1) * a;
    return {a, b};
}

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

void write_set(unsigned seed, Sink &sink) {
    const char *const newline = written_newline();
    int mx = 0;
    seed_draws(seed);
    const auto next = [] { return draw(); };
    for (int N = first_test; N <= last_test; N++) {
        A.clear();
        mx = 0;
        std::sprintf(infile, input_format, N);
        sink.open_file(infile);
        int n = draw_count(next);
        std::cout << n << newline;
        sink.flush_file();
        for (int i = 0; i < n; i++) {
            const auto [a, b] = draw_pair(next);
            std::cout << a << " " << b << newline;
            sink.flush_file();
            tally(a, b, mx);
        }
        sink.complete_file();
        std::sprintf(infile, answer_format, N);
        sink.open_file(infile);
        std::cout << mx;
        if (N < last_test)
            sink.complete_file();
    }
    sink.finish();
}

std::map<std::string, std::string> set_in_memory(unsigned seed) {
    MemoryFiles memory;
    write_set(seed, memory);
    return memory.files();
}

SetPairs drawn_set(unsigned seed) {
    WrittenOut next(seed);
    SetPairs tests;
    for (int N = first_test; N <= last_test; N++) {
        Pairs &pairs = tests[N];
        pairs.resize(static_cast<size_t>(draw_count(next)));
        for (auto &pair : pairs)
            pair = draw_pair(next);
    }
    return tests;
}

std::uint32_t tests_drawn_alike(unsigned seed, const std::array<const Pairs *, test_count> &tests) {
    WrittenOut next(seed);
    std::uint32_t alike = 0;
    for (int N = first_test; N <= last_test; N++) {
        const Pairs *given = tests[static_cast<size_t>(N - first_test)];
        const auto count = static_cast<size_t>(draw_count(next));
        bool same = given && given->size() == count;
        for (size_t i = 0; i < count; i++) {
            const std::pair<int, int> drawn = draw_pair(next); // drawn whatever, for the tests after
            same = same && drawn == (*given)[i];
        }
        if (same)
            alike |= 1u << (N - first_test);
    }
    return alike;
}

static_assert(test_count * (1 + 2 * (count_modulus - 1)) <= static_cast<int>(DrawsAt::reach),
              "a set's draws lie within the reach of DrawsAt");

std::array<int, test_count> drawn_counts(unsigned seed) {
    const DrawsAt draws(seed);
    std::array<int, test_count> counts{};
    size_t position = 0;
    for (int &count : counts) {
        count = draws[position] % count_modulus;
        position += 1 + 2 * static_cast<size_t>(count); // the count, then a and k of each pair
    }
    return counts;
}
