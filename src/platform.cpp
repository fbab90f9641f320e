/*
 * Starts a random generator from a seed for either platform and picks the line endings that go
 * with it. Draws for the program's own platform share the process-wide rand(), so making a second
 * such Draws reseeds the first; other draws keep their state to themselves.
 */
#include "platform.h"

#include <cstdlib>

#include "gnu_draws.h"

// The GNU C library's generator is additive feedback of degree 31 over the
// table, 310 of its values discarded.
WrittenOut::WrittenOut(unsigned seed, Platform platform) : windows(platform == Platform::Windows) {
    if (windows) {
        state = seed;
        return;
    }
    gnu_seed_table(seed, r);
    // The copies go from slots 0, 1 and 2 to slots 31, 0 and 1, so slot 0 is read before it is
    // overwritten.
    for (i = 31; i < 34; i++)
        r[i & 31] = r[(i - 31) & 31];
    for (int discarded = 0; discarded < gnu_discarded_draws; discarded++)
        (*this)();
}

Draws::Draws(unsigned seed, Platform platform) {
    if (platform == own_platform)
        std::srand(seed);
    else
        written_out.emplace(seed, platform);
}

int Draws::operator()() { return written_out ? (*written_out)() : std::rand(); }

const char *stored_newline(Platform platform) { return platform == Platform::Windows ? "\r\n" : "\n"; }

const char *written_newline(Platform platform) {
    // Text mode adds the CR itself, so spelling it here too would store CR CR LF.
    return text_mode(platform) ? "\n" : stored_newline(platform);
}

bool text_mode(Platform platform) {
    return own_platform == Platform::Windows && platform == Platform::Windows;
}
