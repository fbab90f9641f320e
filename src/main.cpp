// ratiogen: writes tests 15 to 35 into the current directory. Test N is .N.in,
// a line count and that many lines "a b" with b a multiple of a, and .N.out,
// the largest number of those pairs that are equal once reduced by their gcd.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <unistd.h>

#include "tally.h"

// The tests written, and the moduli of the draws: a line count below 101, and
// per line a from 1 to 20 and a multiplier k from 1 to 50, with b = k * a.
constexpr int first_test = 15, last_test = 35;
constexpr int count_modulus = 101, a_modulus = 20, k_modulus = 50;

char infile[128]; // name of the file standard output is on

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

// Makes sure the file standard output is on was written whole. Some file
// systems (network mounts, quotas) report a failed write only when a
// descriptor of the file is closed, and freopen drops that status: closing a
// duplicate learns it while the file's name is still in infile.
static void complete() {
    flush();
    const int duplicate = dup(fileno(stdout));
    if (duplicate < 0 || close(duplicate) != 0)
        fail();
}

// Moves standard output onto the file named in infile.
static void open_output() {
    if (!std::freopen(infile, "w", stdout))
        fail();
}

int main() {
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails with EFBIG and is reported,
    // instead of the signal ending the process before it can say which file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    int mx = 0;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int N = first_test; N <= last_test; N++) {
        A.clear();
        mx = 0;
        std::sprintf(infile, ".%d.in", N);
        open_output();
        int n = std::rand() % count_modulus;
        std::cout << n << '\n';
        flush();
        for (int i = 0; i < n; i++) {
            int a = std::rand() % a_modulus + 1;
            std::cout << a << " ";
            int b = (std::rand() % k_modulus + 1) * a;
            std::cout << b << '\n';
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
    // Closing the last file flushes it and learns its close status at once.
    if (std::fclose(stdout) != 0)
        fail();
    return 0;
}
