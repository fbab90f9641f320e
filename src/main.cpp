// ratiogen: writes tests 15 to 35 into the current directory, or checks them
// and exports them into a judge's layout.
// Test N is .N.in, a line count and that many lines "a b" with b a multiple
// of a, and .N.out, the largest number of those pairs that are equal once
// reduced by their gcd.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "check.h"
#include "export.h"
#include "lock.h"
#include "options.h"
#include "output.h"
#include "platform.h"
#include "set.h"
#include "tally.h"

void write_set(unsigned seed) {
    const char *const newline = written_newline();
    int mx = 0;
    seed_draws(seed);
    for (int N = first_test; N <= last_test; N++) {
        A.clear();
        mx = 0;
        std::sprintf(infile, ".%d.in", N);
        open_output();
        int n = draw() % count_modulus;
        std::cout << n << newline;
        flush();
        for (int i = 0; i < n; i++) {
            int a = draw() % a_modulus + 1;
            std::cout << a << " ";
            int b = (draw() % k_modulus + 1) * a;
            std::cout << b << newline;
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

int main(int argc, char **argv) {
    const Options options = parse_options(argc, argv);
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails with EFBIG and is reported,
    // instead of the signal ending the process before it can say which file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (options.platform)
        target = *options.platform;
    if (options.check || options.layout) {
        lock_directory(Turn::Read);
        const int status = check_set(options.seed);
        if (status == 0 && options.layout)
            export_set(*options.layout, options.export_dir);
        finish();
        return status;
    }
    lock_directory(Turn::Write);
    write_set(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));
    unlock_directory();
    return 0;
}
