// Whose set a run writes or a check expects: the generator it draws from and
// how its files end a line. Each program draws from its own C runtime's rand();
// the other platform's generator is written out here, so that either
// program can make and check the other's sets.
#pragma once

enum class Platform { Linux, Windows };

#ifdef _WIN32
constexpr Platform own_platform = Platform::Windows;
#else
constexpr Platform own_platform = Platform::Linux;
#endif

// The platform whose set is meant: this one unless the command line says otherwise.
extern Platform target;

// Seeds the target's generator: the C runtime's own on its own platform, or,
// where written_out is true, the one written out here, which draws the same
// numbers without the runtime's lock, for drawing many seeds in memory.
void seed_draws(unsigned seed, bool written_out = false);

// The target generator's next value, from 0 to its RAND_MAX.
int draw();

// How the target's files end their lines on disk.
const char *stored_newline();

// What the program writes for a newline: the C runtime's text mode turns
// "\n" into CR LF on Windows; elsewhere the program spells CR LF itself.
const char *written_newline();

// Whether files are opened in the C runtime's text mode: only the Windows
// program's own sets are; a Linux set keeps its LF there.
bool text_mode();
