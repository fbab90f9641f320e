#include "platform.h"

#include <cstdint>
#include <cstdlib>

Platform target = own_platform;

namespace {

// The Windows C runtime's generator: state = state * 214013 + 2531011 mod
// 2^32, each draw bits 16 to 30 of the state.
std::uint32_t windows_state;

int windows_rand() {
    windows_state = windows_state * 214013u + 2531011u;
    return static_cast<int>(windows_state >> 16 & 0x7FFF);
}

// The GNU C library's generator, additive feedback of degree 31:
// r[i] = r[i-3] + r[i-31] mod 2^32, over a table seeded by 16807 * r mod
// (2^31 - 1); each draw is r[i] shifted right by one. The last 34 values are
// kept, r[i] at r[i % 34].
constexpr unsigned kept_values = 34;
std::uint32_t r[kept_values];
unsigned i;

std::uint32_t glibc_next() {
    r[i % kept_values] = r[(i + kept_values - 3) % kept_values] + r[(i + kept_values - 31) % kept_values];
    return r[i++ % kept_values];
}

void glibc_seed(unsigned seed) {
    // 16807 * word mod (2^31 - 1) by Schrage's method, in C's truncating
    // division, as the library does it: the seed is taken as a signed number.
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    r[0] = static_cast<std::uint32_t>(word);
    for (i = 1; i < 31; i++) {
        const std::int32_t high = word / 127773, low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        r[i] = static_cast<std::uint32_t>(word);
    }
    for (; i < kept_values; i++)
        r[i] = r[i - 31];
    for (int discarded = 0; discarded < 310; discarded++)
        glibc_next();
}

int glibc_rand() { return static_cast<int>(glibc_next() >> 1); }

bool runtime_draws = true; // from the C runtime's rand(), not the generators written out here

} // namespace

void seed_draws(unsigned seed, bool written_out) {
    runtime_draws = target == own_platform && !written_out;
    if (runtime_draws)
        std::srand(seed);
    else if (target == Platform::Windows)
        windows_state = seed;
    else
        glibc_seed(seed);
}

int draw() {
    if (runtime_draws)
        return std::rand();
    return target == Platform::Windows ? windows_rand() : glibc_rand();
}

const char *stored_newline() { return target == Platform::Windows ? "\r\n" : "\n"; }

const char *written_newline() { return text_mode() ? "\n" : stored_newline(); }

bool text_mode() { return own_platform == Platform::Windows && target == Platform::Windows; }
