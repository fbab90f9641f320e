#include "gnu_draws.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <algorithm>
#include <vector>

namespace {

// For each entry of the GNU generator's table, the coefficients of its first
// 31 entries that sum to it: entry i is the sum of entries i - 3 and i - 31,
// and the draws begin past those discarded.
// The last 0, for a sum the compiler vectorises; each on two whole cache
// lines, which a search over seeds reads at random.
struct alignas(64) Coefficients : std::array<std::uint32_t, 32> {};
constexpr size_t first_draw = 34 + gnu_discarded_draws; // the table's entry the first draw is made of

const std::vector<Coefficients> &gnu_coefficients() {
    static const std::vector<Coefficients> of_entry = [] {
        std::vector<Coefficients> entry(first_draw + draws_reach);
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

// The GNU draw at a position from a seed's table: the sum of the table's
// entries, each times its coefficient, mod 2^32, shifted right by one. Most
// of the work of a search over seeds. Always inlined, so that a caller built
// for more of the processor builds it so.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline int
plain_gnu_draw(const std::uint32_t (&table)[32], size_t position) {
    const Coefficients &coefficients = gnu_coefficients()[first_draw + position];
    std::uint32_t sum = 0;
    for (size_t j = 0; j < coefficients.size(); j++)
        sum += coefficients[j] * table[j];
    return static_cast<int>(sum >> 1);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Most x86-64 processors have AVX2, with eight products of 32 bits a step
// where plain x86-64 has none: the program asks the one it runs on.
bool has_avx2() {
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
}

__attribute__((target("avx2"))) int wide_gnu_draw(const std::uint32_t (&table)[32], size_t position) {
    return plain_gnu_draw(table, position);
}

// Eight seeds' draws, each at its own position: their sums of products,
// added across in one go at the end.
__attribute__((target("avx2"))) __m256i wide_gnu_draws(const std::uint32_t (*tables)[32],
                                                       const std::uint32_t *positions) {
    const Coefficients *rows = gnu_coefficients().data() + first_draw;
    __m256i sums[8];
    for (size_t k = 0; k < 8; k++) {
        const auto *row = reinterpret_cast<const __m256i *>(rows[positions[k]].data());
        const auto *table = reinterpret_cast<const __m256i *>(tables[k]);
        __m256i sum = _mm256_mullo_epi32(_mm256_load_si256(row), _mm256_load_si256(table));
        for (size_t part = 1; part < 4; part++)
            sum = _mm256_add_epi32(
                sum, _mm256_mullo_epi32(_mm256_load_si256(row + part), _mm256_load_si256(table + part)));
        sums[k] = sum;
    }
    // Each half of a pair of halving additions holds four sums' halves; the
    // two halves added make the eight sums, in order.
    const __m256i first =
        _mm256_hadd_epi32(_mm256_hadd_epi32(sums[0], sums[1]), _mm256_hadd_epi32(sums[2], sums[3]));
    const __m256i second =
        _mm256_hadd_epi32(_mm256_hadd_epi32(sums[4], sums[5]), _mm256_hadd_epi32(sums[6], sums[7]));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_permute2x128_si256(first, second, 0x20),
                                              _mm256_permute2x128_si256(first, second, 0x31)),
                             1);
}

// Four values' quotients by the modulus. (v + 1/2) / m lies at least
// 1/(2m) from any whole number, and the rounding of a double's two steps
// errs by far less for values below 2^31: its truncation is v / m's.
__attribute__((target("avx2"))) __m128i wide_quotients(__m128i values, unsigned modulus) {
    const __m256d halves = _mm256_add_pd(_mm256_cvtepi32_pd(values), _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_mul_pd(halves, _mm256_set1_pd(1.0 / modulus)));
}

// Eight values mod the modulus.
__attribute__((target("avx2"))) __m256i wide_remainders(__m256i values, unsigned modulus) {
    const __m256i quotients = _mm256_set_m128i(wide_quotients(_mm256_extracti128_si256(values, 1), modulus),
                                               wide_quotients(_mm256_castsi256_si128(values), modulus));
    return _mm256_sub_epi32(values,
                            _mm256_mullo_epi32(quotients, _mm256_set1_epi32(static_cast<int>(modulus))));
}

// The chains of counts with AVX2, eight seeds at a time.
__attribute__((target("avx2"))) void wide_gnu_chained_counts(const std::uint32_t (*tables)[32],
                                                             unsigned modulus, unsigned per_item,
                                                             std::span<BatchValues> counts) {
    static_assert(batch_width % 8 == 0 && sizeof(int) == 4);
    alignas(32) std::uint32_t positions[batch_width] = {};
    const __m256i one = _mm256_set1_epi32(1), item = _mm256_set1_epi32(static_cast<int>(per_item));
    for (BatchValues &step : counts)
        for (size_t k = 0; k < batch_width; k += 8) {
            const __m256i count = wide_remainders(wide_gnu_draws(tables + k, positions + k), modulus);
            _mm256_storeu_si256(reinterpret_cast<__m256i_u *>(step.data() + k), count);
            auto *at = reinterpret_cast<__m256i *>(positions + k);
            *at = _mm256_add_epi32(*at, _mm256_add_epi32(one, _mm256_mullo_epi32(item, count)));
        }
}
#endif

constexpr std::uint32_t table_modulus = 2147483647;

// Whether one of count seeds from first on (4294967295 followed by 0) has a
// table that does not follow from the one before it: seed 0 is taken as 1,
// and 2^31 is the signed -2^31.
bool table_starts_anew(std::uint32_t first, std::uint32_t count) {
    for (const std::uint32_t anew : {0u, 1u, 0x80000000u})
        if (anew - first < count)
            return true;
    return false;
}

// Entry i of the table is 16807^i times the signed seed, mod 2^31 - 1 (for
// i from 1 to 30): each entry of the table of the seed n on is its own step
// more, where no seed between starts a table anew.
constexpr std::array<std::uint32_t, 32> table_steps(std::uint64_t n) {
    std::array<std::uint32_t, 32> steps{};
    std::uint64_t power = 1;
    for (size_t i = 1; i < 31; i++) {
        power = power * 16807 % table_modulus;
        steps[i] = static_cast<std::uint32_t>(power * n % table_modulus);
    }
    return steps;
}
constexpr std::array<std::uint32_t, 32> next_seeds_steps = table_steps(1),
                                        next_batchs_steps = table_steps(batch_width);

// The table of the seed the steps lead to from the one of the table given.
void step_table(const std::uint32_t (&from)[32], const std::array<std::uint32_t, 32> &steps,
                std::uint32_t seed, std::uint32_t (&table)[32]) {
    for (size_t i = 0; i < steps.size(); i++) {
        const std::uint32_t sum = from[i] + steps[i];
        table[i] = std::min(sum, sum - table_modulus); // the sum less the modulus where it reaches it
    }
    table[0] = seed;
}

} // namespace

// The GNU C library's generator's table, seeded by 16807 * r mod (2^31 - 1)
// by Schrage's method, in C's truncating division, as the library does it:
// the seed is taken as a signed number.
void gnu_seed_table(unsigned seed, std::uint32_t (&r)[32]) {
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

int gnu_draw(const std::uint32_t (&table)[32], size_t position) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_avx2())
        return wide_gnu_draw(table, position);
#endif
    return plain_gnu_draw(table, position);
}

void gnu_draws_table(unsigned seed, std::uint32_t (&table)[32]) {
    gnu_seed_table(seed, table);
    table[31] = 0;
}

void gnu_later_table(const std::uint32_t (&from)[32], std::uint32_t seed, std::uint32_t n,
                     std::uint32_t (&table)[32]) {
    if (table_starts_anew(seed + 1, n))
        gnu_draws_table(seed + n, table);
    else
        step_table(from, n == 1 ? next_seeds_steps : next_batchs_steps, seed + n, table);
}

void gnu_chained_counts(const std::uint32_t (*tables)[32], unsigned modulus, unsigned per_item,
                        std::span<BatchValues> counts) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_avx2()) {
        wide_gnu_chained_counts(tables, modulus, per_item, counts);
        return;
    }
#endif
    walk_chained_counts([&](size_t k, size_t position) { return plain_gnu_draw(tables[k], position); },
                        modulus, per_item, counts);
}
