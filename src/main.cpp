// ratiogen: writes tests 15 to 35 into the current directory. Test N is .N.in,
// a line count and that many lines "a b" with b a multiple of a, and .N.out,
// the largest number of those pairs that are equal once reduced by their gcd.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "tally.h"

char infile[128]; // name of the file standard output is on; empty before the first

// The one way out on failure: name the file and the system's reason.
[[noreturn]] static void fail() {
    std::fprintf(stderr, "ratiogen: %s: %s\n", infile, std::strerror(errno));
    std::exit(EXIT_FAILURE);
}

// Hands what is buffered for the current file to the system; a write error
// (a full disk) must not pass for a complete test.
static void flush() {
    if (!std::cout.flush())
        fail();
}

// Moves standard output onto the file that fmt names for test N, once the
// file before it has been written whole.
static void reopen(const char *fmt, int N) {
    if (*infile)
        flush();
    std::sprintf(infile, fmt, N);
    if (!std::freopen(infile, "w", stdout))
        fail();
}

int main() {
    int mx = 0;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int N = 15; N <= 35; N++) {
        A.clear();
        mx = 0;
        reopen(".%d.in", N);
        int n = std::rand() % 101;
        std::cout << n << '\n';
        flush();
        for (int i = 0; i < n; i++) {
            int a = std::rand() % 20 + 1;
            std::cout << a << " ";
            int b = (std::rand() % 50 + 1) * a;
            std::cout << b << '\n';
            flush();
            tally(a, b, mx);
        }
        reopen(".%d.out", N);
        std::cout << mx;
    }
    flush();
    return 0;
}
