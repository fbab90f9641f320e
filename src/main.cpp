// ratiogen: writes tests 15 to 35 into the current directory, or checks them.
// Test N is .N.in, a line count and that many lines "a b" with b a multiple
// of a, and .N.out, the largest number of those pairs that are equal once
// reduced by their gcd.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>

#include "check.h"
#include "lock.h"
#include "options.h"
#include "output.h"
#include "set.h"
#include "tally.h"

int main(int argc, char **argv) {
    const Options options = parse_options(argc, argv);
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails with EFBIG and is reported,
    // instead of the signal ending the process before it can say which file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    lock_directory(options.check ? Turn::Read : Turn::Write);
    if (options.check && !options.seed)
        return check_set(std::nullopt);
    // The seed's files to check against are made by the same draws, in memory.
    if (options.check)
        keep_in_memory();
    int mx = 0;
    std::srand(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));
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
    finish();
    if (options.check)
        return check_set(options.seed);
    unlock_directory();
    return 0;
}
