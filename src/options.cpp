#include "options.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <iostream>
#include <string>

#include "output.h"

namespace {

constexpr int usage_error = 2;

const char help[] = "Usage: ratiogen [--seed S]\n"
                    "       ratiogen --help | --version\n"
                    "Writes tests 15 to 35 into the current directory, each an input file .N.in\n"
                    "and an answer file .N.out, replacing the files of an earlier run.\n"
                    "\n"
                    "  -s, --seed=S   draw from seed S (0 to 4294967295), not from the clock's\n"
                    "                 current second: the same seed makes the same set again\n"
                    "  -h, --help     show this help and exit\n"
                    "  -V, --version  show the version and exit\n"
                    "\n"
                    "Exit status: 0 when all 42 files are written, 1 when one cannot be\n"
                    "(the message names it), 2 for a wrong command line.\n";

[[noreturn]] void usage(const std::string &problem) {
    std::fprintf(stderr, "ratiogen: %s\nTry 'ratiogen --help'.\n", problem.c_str());
    std::exit(usage_error);
}

// Writes text to standard output and exits, reporting it if the text is lost
// (a full device, a closed standard output).
[[noreturn]] void show(const char *text) {
    std::snprintf(infile, sizeof infile, "standard output");
    errno = 0;
    std::cout << text;
    finish();
    std::exit(EXIT_SUCCESS);
}

// A seed is decimal digits only, and fits srand's 32-bit unsigned parameter:
// anything else would draw from a seed the user did not write.
unsigned parse_seed(const char *text) {
    constexpr std::uint64_t largest = 4294967295;
    std::uint64_t value = 0;
    bool valid = *text != '\0';
    for (const char *digit = text; valid && *digit != '\0'; digit++) {
        value = value * 10 + static_cast<unsigned>(*digit - '0');
        valid = '0' <= *digit && *digit <= '9' && value <= largest;
    }
    if (!valid)
        usage(std::string("invalid seed '") + text + "': give a number from 0 to 4294967295");
    return static_cast<unsigned>(value);
}

// What getopt_long found wrong in the word it was reading, said the same on
// every C runtime: its own messages differ, and name the program by its path
// on Windows. A short option is named by optopt, a long one by its word up to
// any '='. A long option given a value it takes none of comes back as '?' from
// glibc and as ':' from MinGW-w64, so the '=' tells it from a missing value.
[[noreturn]] void bad_option(int found, const char *word) {
    if (std::strncmp(word, "--", 2) != 0) {
        const std::string option = {'-', static_cast<char>(optopt)};
        usage(found == ':' ? "option '" + option + "' needs a value" : "unknown option '" + option + "'");
    }
    const char *equals = std::strchr(word, '=');
    const std::string option(word, equals ? equals : word + std::strlen(word));
    if (!equals && found == ':')
        usage("option '" + option + "' needs a value");
    usage(optopt != 0 && equals ? "option '" + option + "' takes no value"
                                : "unknown option '" + option + "'");
}

} // namespace

std::optional<unsigned> parse_options(int argc, char **argv) {
#ifdef _WIN32
    // How Windows programs are asked for help.
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "/?") == 0)
            argv[i] = const_cast<char *>("--help");
#endif
    const option options[] = {{"help", no_argument, nullptr, 'h'},
                              {"seed", required_argument, nullptr, 's'},
                              {"version", no_argument, nullptr, 'V'},
                              {nullptr, 0, nullptr, 0}};
    // The whole line is read before anything is shown, so a usage error
    // anywhere wins over --help and --version.
    opterr = 0;
    bool help_asked = false, version_asked = false;
    std::optional<unsigned> seed;
    for (;;) {
        const int word = optind; // getopt_long moves optind on once it has read a word whole
        const int found = getopt_long(argc, argv, "+:hs:V", options, nullptr);
        if (found == -1)
            break;
        switch (found) {
        case 'h':
            help_asked = true;
            break;
        case 'V':
            version_asked = true;
            break;
        case 's':
            if (seed)
                usage("the seed is given twice");
            seed = parse_seed(optarg);
            break;
        default:
            bad_option(found, argv[optind > word ? optind - 1 : word]);
        }
    }
    if (optind < argc)
        usage(std::string("unexpected argument '") + argv[optind] + "'");
    if (help_asked)
        show(help);
    if (version_asked)
        show("ratiogen " RATIOGEN_VERSION "\n");
    return seed;
}
