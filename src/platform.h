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
