// The draws of a set and the files they make: the loop over the tests, with
// the tally giving each test its answer as its lines are drawn.
#include "set.h"

#include <cstdio>
#include <iostream>

#include "output.h"
#include "platform.h"
#include "tally.h"

std::string in_name(int N) { return "." + std::to_string(N) + ".in"; }
std::string out_name(int N) { return "." + std::to_string(N) + ".out"; }

int draw_count() { return draw() % count_modulus; }

std::pair<int, int> draw_pair() {
    int a = draw() % a_modulus + 1;
    int b = (draw() % k_modulus + 1) * a;
    return {a, b};
}

void write_set(unsigned seed) {
    const char *const newline = written_newline();
    int mx = 0;
    seed_draws(seed);
    for (int N = first_test; N <= last_test; N++) {
        A.clear();
        mx = 0;
        std::sprintf(infile, ".%d.in", N);
        open_output();
        int n = draw_count();
        std::cout << n << newline;
        flush();
        for (int i = 0; i < n; i++) {
            const auto [a, b] = draw_pair();
            std::cout << a << " " << b << newline;
            flush();
            tally(a, b, mx);
        }
        complete();
        std::sprintf(infile, ".%d.out", N);
        open_output();
        std::cout << mx;
        if (N < last_test)
            complete();
    }
    finish();
}
