#include "options.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "help.h"
#include "os.h"
#include "output.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int usage_error = 2;

// A word of the command line as a message quotes it: its first 40
// characters, whole (a UTF-8 character is not cut), then "..." where it goes
// on, as a check quotes a file's text.
std::string quote(const std::string &word) {
    constexpr size_t shown = 40;
    size_t end = 0;
    for (size_t characters = 0; end < word.size() && characters < shown; characters++)
        do
            end++;
        while (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80);
    return "'" + word.substr(0, end) + (end < word.size() ? "'..." : "'");
}

[[noreturn]] void usage(const std::string &problem) {
    complain(problem + "\nTry 'ratiogen --help'.");
    std::exit(usage_error);
}

[[noreturn]] void show(const char *text) {
    print(text);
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
        usage("invalid seed " + quote(text) + ": give a number from 0 to 4294967295");
    return static_cast<unsigned>(value);
}

// What getopt_long found wrong in a word of the command line, said the same
// on every C runtime and quoting the word whole, as it was typed: the
// runtimes' own messages differ, and name only the byte at fault, which may
// be half of a character. A long option given a value it takes none of comes
// back as '?' from glibc and as ':' from MinGW-w64, with optopt naming the
// option it found, so the '=' tells that from a missing value. A long option
// cut short to what begins two of them is named with both.
[[noreturn]] void bad_option(int found, const std::string &word, const option *long_options) {
    const bool has_value = word.rfind("--", 0) == 0 && word.find('=') != std::string::npos;
    if (word.rfind("--", 0) == 0) {
        const std::string given = word.substr(2, word.find('=') - 2);
        std::string begun;
        int count = 0;
        for (const option *each = long_options; each->name && !given.empty(); each++)
            if (std::string(each->name).rfind(given, 0) == 0 && given != each->name) {
                begun += std::string(count++ == 0 ? "" : ", ") + "--" + each->name;
            }
        if (count > 1)
            usage("option " + quote(word) + " is ambiguous: " + begun);
    }
    if (found == ':' && !has_value)
        usage("option " + quote(word) + " needs a value");
    usage(has_value && optopt != 0 ? "option " + quote(word) + " takes no value"
                                   : "unknown option " + quote(word));
}

// The package's number of test 15, from the layout's lowest to largest_first.
int parse_first(const std::string &text, const Layout &layout) {
    int value = -1;
    if (!text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos)
        value = std::stoi(text);
    if (value < layout.lowest || value > largest_first)
        usage("invalid first number " + quote(text) + " for " + layout.format + ": give a number from " +
              std::to_string(layout.lowest) + " to " + std::to_string(largest_first));
    return value;
}

#ifdef _WIN32
// msvcrt's wide command line, which MinGW-w64's import library exports and no
// public header declares.
struct startup_info {
    int new_mode;
};
extern "C" int __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***env, int expand_wildcards,
                              startup_info *info);

// The command line as Windows holds it, in UTF-8: the narrow one has been
// through the ANSI code page, which turns a character it lacks into a
// look-alike (a full-width 5 into 5) or '?'.
std::vector<char *> wide_arguments() {
    static std::vector<std::string> words;
    int argc = 0;
    wchar_t **argv = nullptr, **env = nullptr;
    startup_info info{};
    __wgetmainargs(&argc, &argv, &env, 0, &info);
    for (int i = 0; i < argc; i++)
        words.push_back(narrow(argv[i]));
    std::vector<char *> pointers;
    for (std::string &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// How Windows programs are asked for help: "/?" where an option may stand,
// not as an option's value nor after "--".
bool asks_for_help(const char *word) { return std::strcmp(word, "/?") == 0; }
#else
bool asks_for_help(const char *) { return false; }
#endif

Platform platform_named(const std::string &name) {
    if (name == "linux")
        return Platform::Linux;
    if (name == "windows")
        return Platform::Windows;
    usage("unknown platform " + quote(name) + "; one of linux, windows");
}

const Layout *layout_of(const std::string &name, const char *what) {
    const Layout *layout = layout_named(name);
    if (!layout)
        usage(std::string("unknown ") + what + " format " + quote(name) + "; one of " + layout_names());
    return layout;
}

// The directory an option names, the first operand: it must be given, and
// not be an empty word.
std::string directory(std::vector<std::string> &operands, const std::string &needed,
                      const std::string &empty) {
    if (operands.empty())
        usage(needed);
    if (operands.front().empty())
        usage(empty);
    std::string dir = operands.front();
    operands.erase(operands.begin());
    return dir;
}

} // namespace

Options parse_options(int argc, char **argv) {
#ifdef _WIN32
    std::vector<char *> wide = wide_arguments();
    argc = static_cast<int>(wide.size()) - 1;
    argv = wide.data();
#endif
    constexpr int platform_option = 256, first_option = 257, cover_option = 258; // no short form
    const option long_options[] = {{"check", optional_argument, nullptr, 'c'},
                                   {"cover", no_argument, nullptr, cover_option},
                                   {"export", required_argument, nullptr, 'e'},
                                   {"first", required_argument, nullptr, first_option},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"platform", required_argument, nullptr, platform_option},
                                   {"seed", required_argument, nullptr, 's'},
                                   {"version", no_argument, nullptr, 'V'},
                                   {nullptr, 0, nullptr, 0}};
    // The whole line is read before anything is shown, so a usage error
    // anywhere wins over --help and --version. Operands come back in their
    // place (as 1), so that options may follow them, until "--".
    opterr = 0;
    bool help_asked = false, version_asked = false;
    std::vector<std::string> operands;
    Options options;
    std::optional<std::string> first; // as typed, judged once the layout is known
    for (;;) {
        const int word = optind; // getopt_long moves optind on once it has read a word whole
        const int found = getopt_long(argc, argv, "-:ce:hs:V", long_options, nullptr);
        if (found == -1)
            break;
        // The option's value, if any: "--check" has none, "--check=" an empty one.
        const bool has_value = optarg != nullptr;
        const std::string value = has_value ? optarg : "";
        // The words this option was typed in: one, or two where its value followed.
        std::string typed = argv[word];
        for (int next = word + 1; next < optind; next++)
            typed += std::string(" ") + argv[next];
        const std::string twice = " is given twice: " + quote(typed);
        switch (found) {
        case 1:
            if (asks_for_help(value.c_str()))
                help_asked = true;
            else
                operands.push_back(value);
            break;
        case 'c':
            if (has_value && options.package)
                usage("the package's format" + twice);
            if (has_value)
                options.package = layout_of(value, "package");
            options.check = true;
            break;
        case cover_option:
            options.cover = true;
            break;
        case 'e':
            if (options.layout)
                usage("the export format" + twice);
            options.layout = layout_of(value, "export");
            break;
        case 'h':
            help_asked = true;
            break;
        case 'V':
            version_asked = true;
            break;
        case 's':
            if (options.seed)
                usage("the seed" + twice);
            options.seed = parse_seed(value.c_str());
            break;
        case first_option:
            if (first)
                usage("the first number" + twice);
            first = value;
            break;
        case platform_option:
            if (options.platform)
                usage("the platform" + twice);
            options.platform = platform_named(value);
            break;
        default:
            bad_option(found, argv[optind > word ? optind - 1 : word], long_options);
        }
    }
    operands.insert(operands.end(), argv + optind, argv + argc);
    if (options.cover && (options.check || options.layout))
        usage("--cover chooses the seed of a run: give it without --check or --export");
    if (options.layout && options.check)
        usage("--export checks the set itself: give --export or --check, not both");
    if (options.package)
        options.package_dir = directory(operands, "--check=FORMAT needs the package's directory DIR",
                                        "the package's directory is an empty word: name one");
    if (options.package && first)
        usage("--first numbers the tests of an export: give it with --export, not --check=FORMAT");
    if (options.layout) {
        options.export_dir = directory(operands, "--export needs the directory DIR to write the tests into",
                                       "the directory to export into is an empty word: name one");
        options.first = first ? parse_first(*first, *options.layout) : options.layout->default_first;
    } else if (first) {
        usage("--first numbers the tests of an export: give it with --export");
    }
    if (!operands.empty())
        usage("unexpected argument " + quote(operands.front()));
    if (help_asked)
        show(help_text().c_str());
    if (version_asked)
        show(version_text);
    return options;
}
