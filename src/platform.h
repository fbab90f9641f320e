// Whose set a run writes or a check expects: the generator it draws from and
// how its files end a line. Each program draws from its own C runtime's
// rand(); the other platform's generator is written out here, so that either
// program can make and check the other's sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

enum class Platform { Linux, Windows };

#ifdef _WIN32
constexpr Platform own_platform = Platform::Windows;
#else
constexpr Platform own_platform = Platform::Linux;
#endif

// A platform's generator written out, a value of its own: it draws what the
// platform's C runtime's rand() draws from the same seed, without the
// runtime's lock or state, so that a search draws many seeds fast.
class WrittenOut {
  public:
    WrittenOut(unsigned seed, Platform platform);

    // The next value, from 0 to the runtime's RAND_MAX.
    int operator()() {
        if (windows) {
            // state * 214013 + 2531011 mod 2^32, each draw bits 16 to 30.
            state = state * 214013u + 2531011u;
            return static_cast<int>(state >> 16 & 0x7FFF);
        }
        // r[i] = r[i-3] + r[i-31] mod 2^32, each draw r[i] shifted right by
        // one; the last 32 values are kept, r[i] at r[i % 32].
        const std::uint32_t next = r[(i - 3) & 31] + r[(i - 31) & 31];
        r[i++ & 31] = next;
        return static_cast<int>(next >> 1);
    }

  private:
    bool windows;
    std::uint32_t state = 0; // the Windows generator's
    std::uint32_t r[32] = {};
    unsigned i = 0;
};

// A platform's draws from a seed at any place in their order, each found
// without the draws before it, for a search that needs a few of each seed's
// (its line counts): the GNU generator's values are sums of the first 31 of
// its table with coefficients that no seed changes, and the Windows one's
// an affine function of the seed. It reaches as far as a whole set's draws.
class DrawsAt {
  public:
    static constexpr size_t reach = 4224; // past 21 tests of 1 + 2 * 100 draws each
    DrawsAt(unsigned seed, Platform platform);
    // The value the position-th draw from the seed gives (from 0, below reach).
    int operator[](size_t position) const;
    // The draw at positions[k] of each draws[k], for count of them side by
    // side, into values: their loads from memory overlap.
    static void at_each(const DrawsAt *draws, const size_t *positions, int *values, size_t count);
    // Makes these the draws of the next seed (4294967295 followed by 0), in
    // a few steps where the seed's table follows from the last one's.
    void next_seed();

  private:
    bool windows;
    std::uint32_t seed;
    std::uint32_t table[32] = {}; // the GNU generator's first 31 entries, then 0
};

// The draws of a run of the platform's from a seed: the C runtime's own
// rand() on its own platform, else the generator written out here.
class Draws {
  public:
    Draws(unsigned seed, Platform platform);
    // The next value, from 0 to the runtime's RAND_MAX.
    int operator()();

  private:
    std::optional<WrittenOut> written_out; // none where the C runtime's rand() is drawn from
};

// How the platform's files end their lines on disk.
const char *stored_newline(Platform platform);

// What the program writes for a newline of the platform's files: the C
// runtime's text mode turns "\n" into CR LF on Windows; elsewhere the
// program spells CR LF itself.
const char *written_newline(Platform platform);

// Whether the platform's files are opened in the C runtime's text mode:
// only the Windows program's own sets are; a Linux set keeps its LF there.
bool text_mode(Platform platform);
