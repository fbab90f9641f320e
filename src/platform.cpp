#include "platform.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The GNU C library's generator's table, seeded by 16807 * r mod (2^31 - 1)
// by Schrage's method, in C's truncating division, as the library does it:
// the seed is taken as a signed number.
void seed_table(unsigned seed, std::uint32_t (&r)[32]) {
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    r[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < 31; i++) {
        const std::int32_t high = word / 127773, low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        r[i] = static_cast<std::uint32_t>(word);
    }
}

constexpr int discarded_draws = 310;

// Entry i of the table is 16807^i times the signed seed, mod 2^31 - 1 (for
// i from 1): each entry of the next seed's is its own step more.
constexpr std::uint32_t table_modulus = 2147483647;
constexpr std::array<std::uint32_t, 31> table_steps = [] {
    std::array<std::uint32_t, 31> steps{1};
    for (size_t i = 1; i < steps.size(); i++)
        steps[i] = static_cast<std::uint32_t>(std::uint64_t{16807} * steps[i - 1] % table_modulus);
    return steps;
}();

// For each entry of the GNU generator's table, the coefficients of its first
// 31 entries that sum to it: entry i is the sum of entries i - 3 and i - 31,
// and the draws begin past the 310 discarded.
// The last 0, for a sum the compiler vectorises; each on two whole cache
// lines, which a search over seeds reads at random.
struct alignas(64) Coefficients : std::array<std::uint32_t, 32> {};
constexpr size_t first_draw = 34 + discarded_draws; // the table's entry the first draw is made of

const std::vector<Coefficients> &gnu_coefficients() {
    static const std::vector<Coefficients> of_entry = [] {
        std::vector<Coefficients> entry(first_draw + DrawsAt::reach);
        for (size_t i = 0; i < entry.size(); i++) {
            if (i < 31)
                entry[i][i] = 1;
            else if (i < 34)
                entry[i] = entry[i - 31];
            else
                for (size_t j = 0; j < 31; j++)
                    entry[i][j] = entry[i - 3][j] + entry[i - 31][j];
        }
        return entry;
    }();
    return of_entry;
}

// For each draw of the Windows generator, the multiplier and the addend
// that take the seed to the state it is drawn from.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> &windows_steps() {
    static const std::vector<std::pair<std::uint32_t, std::uint32_t>> of_draw = [] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;
        std::uint32_t multiplier = 1, addend = 0;
        for (size_t i = 0; i < DrawsAt::reach; i++) {
            multiplier *= 214013u;
            addend = addend * 214013u + 2531011u;
            steps.emplace_back(multiplier, addend);
        }
        return steps;
    }();
    return of_draw;
}

// The sum of the table's entries, each times its coefficient, mod 2^32: a
// draw found at its place, most of the work of a search over seeds. Always
// inlined, as is the loop below, so that a caller built for more of the
// processor builds them so.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline std::uint32_t
plain_weighted_sum(const Coefficients &coefficients, const std::uint32_t (&table)[32]) {
    std::uint32_t sum = 0;
    for (size_t j = 0; j < coefficients.size(); j++)
        sum += coefficients[j] * table[j];
    return sum;
}

// The GNU draws at each of the positions, the sums inlined into the loop.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void
plain_gnu_at_each(const std::uint32_t (*const *tables)[32], const size_t *positions, int *values,
                  size_t count) {
    const std::vector<Coefficients> &coefficients = gnu_coefficients();
    for (size_t k = 0; k < count; k++)
        values[k] =
            static_cast<int>(plain_weighted_sum(coefficients[first_draw + positions[k]], *tables[k]) >> 1);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with AVX2, eight products a step where plain x86-64 has none of
// 32 bits: most x86-64 processors have it, and the program asks the one it
// runs on.
__attribute__((target("avx2"))) void wide_gnu_at_each(const std::uint32_t (*const *tables)[32],
                                                      const size_t *positions, int *values, size_t count) {
    plain_gnu_at_each(tables, positions, values, count);
}
#endif

void gnu_at_each(const std::uint32_t (*const *tables)[32], const size_t *positions, int *values,
                 size_t count) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    if (avx2) {
        wide_gnu_at_each(tables, positions, values, count);
        return;
    }
#endif
    plain_gnu_at_each(tables, positions, values, count);
}

} // namespace

// The GNU C library's generator is additive feedback of degree 31 over the
// table, 310 of its values discarded.
WrittenOut::WrittenOut(unsigned seed, Platform platform) : windows(platform == Platform::Windows) {
    if (windows) {
        state = seed;
        return;
    }
    seed_table(seed, r);
    for (i = 31; i < 34; i++)
        r[i & 31] = r[(i - 31) & 31];
    for (int discarded = 0; discarded < discarded_draws; discarded++)
        (*this)();
}

DrawsAt::DrawsAt(unsigned seed, Platform platform) : windows(platform == Platform::Windows), seed(seed) {
    if (windows)
        return;
    seed_table(seed, table);
    table[31] = 0;
}

void DrawsAt::next_seed() {
    seed++;
    // Seed 0 is taken as 1, and 2^31 is the signed -2^31: tables of their own.
    if (windows || seed <= 1 || seed == 0x80000000u) {
        *this = DrawsAt(seed, windows ? Platform::Windows : Platform::Linux);
        return;
    }
    table[0]++;
    for (size_t i = 1; i < table_steps.size(); i++) {
        table[i] += table_steps[i];
        if (table[i] >= table_modulus)
            table[i] -= table_modulus;
    }
}

void DrawsAt::at_each(const DrawsAt *draws, const size_t *positions, int *values, size_t count) {
    constexpr size_t most = 64;
    const std::uint32_t(*tables[most])[32];
    for (size_t start = 0; start < count; start += most) {
        const size_t these = std::min(most, count - start);
        bool all_gnu = true;
        for (size_t k = 0; k < these; k++) {
            tables[k] = &draws[start + k].table;
            all_gnu = all_gnu && !draws[start + k].windows;
        }
        if (all_gnu)
            gnu_at_each(tables, positions + start, values + start, these);
        else
            for (size_t k = 0; k < these; k++)
                values[start + k] = draws[start + k][positions[start + k]];
    }
}

int DrawsAt::operator[](size_t position) const {
    if (windows) {
        const auto &[multiplier, addend] = windows_steps()[position];
        return static_cast<int>((multiplier * seed + addend) >> 16 & 0x7FFF);
    }
    const std::uint32_t(*const own)[32] = &table;
    int value = 0;
    gnu_at_each(&own, &position, &value, 1);
    return value;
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
    return text_mode(platform) ? "\n" : stored_newline(platform);
}

bool text_mode(Platform platform) {
    return own_platform == Platform::Windows && platform == Platform::Windows;
}
