#include "platform.h"

#include <cstdlib>
#include <optional>

Platform target = own_platform;

// The GNU C library's generator is additive feedback of degree 31 over a
// table seeded by 16807 * r mod (2^31 - 1), 310 of its values discarded.
WrittenOut::WrittenOut(unsigned seed) : windows(target == Platform::Windows) {
    if (windows) {
        state = seed;
        return;
    }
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
    for (; i < 34; i++)
        r[i & 31] = r[(i - 31) & 31];
    for (int discarded = 0; discarded < 310; discarded++)
        (*this)();
}

namespace {

std::optional<WrittenOut> written_out; // none while the C runtime's rand() is drawn from

} // namespace

void seed_draws(unsigned seed) {
    written_out.reset();
    if (target == own_platform)
        std::srand(seed);
    else
        written_out.emplace(seed);
}

int draw() { return written_out ? (*written_out)() : std::rand(); }

const char *stored_newline() { return target == Platform::Windows ? "\r\n" : "\n"; }

const char *written_newline() { return text_mode() ? "\n" : stored_newline(); }

bool text_mode() { return own_platform == Platform::Windows && target == Platform::Windows; }
