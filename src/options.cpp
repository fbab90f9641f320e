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
#include "option_values.h"
#include "os.h"
#include "output.h"
#include "set_shape.h"
#include "text.h"
#include "this_process.h"

namespace {

// What getopt_long found wrong in a word of the command line, said the same
// on every C runtime and quoting the word whole, as it was typed: the
// runtimes' own messages differ, and name only the byte at fault, which may
// be half of a character. Any long option given a value it takes none of comes
// back as '?' from glibc and as ':' from MinGW-w64, with optopt naming the
// option it found, so the '=' tells that from a missing value. Any long option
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
            usage("option " + quoted_word(word) + " is ambiguous: " + begun);
    }
    if (found == ':' && !has_value)
        usage("option " + quoted_word(word) + " needs a value");
    usage(has_value && optopt != 0 ? "option " + quoted_word(word) + " takes no value"
                                   : "unknown option " + quoted_word(word));
}

// The options that have no short form.
constexpr int platform_option = 256, first_option = 257, cover_option = 258, test_option = 259,
              answer_option = 260, json_option = 261;
const option long_options[] = {{"answer", no_argument, nullptr, answer_option},
                               {"check", optional_argument, nullptr, 'c'},
                               {"cover", no_argument, nullptr, cover_option},
                               {"export", required_argument, nullptr, 'e'},
                               {"first", required_argument, nullptr, first_option},
                               {"help", no_argument, nullptr, 'h'},
                               {"json", no_argument, nullptr, json_option},
                               {"platform", required_argument, nullptr, platform_option},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"seed", required_argument, nullptr, 's'},
                               {"test", required_argument, nullptr, test_option},
                               {"version", no_argument, nullptr, 'V'},
                               {nullptr, 0, nullptr, 0}};

// What the words of the command line say, before the rules between options.
struct Words {
    Options options;
    std::optional<std::string> first; // as typed, judged once the layout is known
    std::vector<std::string> operands;
    bool help = false, version = false;
};

// Takes in an option that takes no value; false for any other.
bool take_flag(int found, Words &words) {
    Options &options = words.options;
    switch (found) {
    case cover_option:
        options.cover = true;
        return true;
    case 'h':
        words.help = true;
        return true;
    case 'q':
        options.quiet = true;
        return true;
    case 'V':
        words.version = true;
        return true;
    case json_option:
        options.json = true;
        return true;
    case answer_option:
        options.answer = true;
        return true;
    default:
        return false;
    }
}

// Takes in one option that getopt_long found, with its value ("--check" has
// none, "--check=" an empty one) and the words it was typed in. Returns
// false for a word that is no option.
bool take_option(int found, const std::optional<std::string> &value, const std::string &typed, Words &words) {
    Options &options = words.options;
    if (take_flag(found, words))
        return true;
    const std::string twice = " is given twice: " + quoted_word(typed), given = value.value_or("");
    switch (found) {
    case 1:
        if (asks_for_help(given.c_str()))
            words.help = true;
        else
            words.operands.push_back(given);
        return true;
    case 'c':
        if (value && options.package)
            usage("the package's format" + twice);
        if (value)
            options.package = layout_of(given, "package");
        options.check = true;
        return true;
    case 'e':
        if (options.layout)
            usage("the export format" + twice);
        options.layout = layout_of(given, "export");
        return true;
    case 's':
        if (options.seed)
            usage("the seed" + twice);
        options.seed = parse_seed(given);
        return true;
    case first_option:
        if (words.first)
            usage("the first number" + twice);
        words.first = given;
        return true;
    case test_option:
        if (options.test)
            usage("the test number" + twice);
        options.test = parse_test_number(given);
        return true;
    case platform_option:
        if (options.platform)
            usage("the platform" + twice);
        options.platform = platform_named(given);
        return true;
    default:
        return false;
    }
}

// Reads the whole line before anything is shown, so a usage error anywhere
// wins over --help and --version. Operands come back in their place (as 1),
// so that options may follow them, until "--".
Words read_words(int argc, char **argv) {
    opterr = 0;
    Words words;
    for (;;) {
        const int word = optind; // getopt_long moves optind on once it has read a word whole
        const int found = getopt_long(argc, argv, "-:ce:hqs:V", long_options, nullptr);
        if (found == -1)
            break;
        const std::optional<std::string> value =
            optarg != nullptr ? std::optional<std::string>(optarg) : std::nullopt;
        // The words this option was typed in: one, or two where its value followed.
        std::string typed = argv[word];
        for (int next = word + 1; next < optind; next++)
            typed += std::string(" ") + argv[next];
        if (!take_option(found, value, typed, words))
            bad_option(found, argv[optind > word ? optind - 1 : word], long_options);
    }
    words.operands.insert(words.operands.end(), argv + optind, argv + argc);
    return words;
}

// The rules of the modes that write to standard output alone: one test of a
// seed, or the answers of inputs given.
void apply_output_rules(Words &words) {
    Options &options = words.options;
    const bool other_mode = options.check || options.layout || options.cover;
    if (options.test && other_mode)
        usage("--test=N writes one test to standard output: give it without --check, --export or --cover");
    if (options.test && !options.seed)
        usage("--test=N needs --seed: a test of the clock's second could not be made again");
    if (options.answer && (other_mode || options.test || options.seed))
        usage(
            "--answer reads the inputs given: give it without --seed, --cover, --test, --check or --export");
    if (options.answer) {
        options.answer_files = words.operands;
        words.operands.clear();
    }
    if (options.quiet && !options.check && !options.layout)
        usage("--quiet leaves out the tables of --check, --check=FORMAT and --export: give it with one of "
              "them");
    if (options.json && !options.check && !options.layout)
        usage("--json writes the report of --check, --check=FORMAT or --export: give it with one of them");
    if (options.json && options.quiet)
        usage("--json writes the whole report, and --quiet leaves out its table: give one of them");
}

// The rules between options, and the operands each takes.
Options apply_rules(Words words) {
    Options &options = words.options;
    const std::optional<std::string> &first = words.first;
    apply_output_rules(words);
    if (options.cover && (options.check || options.layout))
        usage("--cover chooses the seed of a run: give it without --check or --export");
    if (options.layout && options.check)
        usage("--export checks the set itself: give --export or --check, not both");
    if (options.package)
        options.package_dir = directory(words.operands, "--check=FORMAT needs the package's directory DIR",
                                        "the package's directory is an empty word: name one");
    if (options.package && first)
        usage("--first numbers the tests of an export: give it with --export, not --check=FORMAT");
    if (options.layout) {
        options.export_dir =
            directory(words.operands, "--export needs the directory DIR to write the tests into",
                      "the directory to export into is an empty word: name one");
        options.first = first ? parse_first(*first, *options.layout) : options.layout->default_first;
    } else if (first) {
        usage("--first numbers the tests of an export: give it with --export");
    }
    if (!words.operands.empty() && options.check && layout_named(words.operands.front()))
        usage("unexpected argument " + quoted_word(words.operands.front()) +
              ": use --check=" + words.operands.front() + " " +
              (words.operands.size() > 1 ? words.operands[1] : "DIR") + " to check a package");
    if (!words.operands.empty())
        usage("unexpected argument " + quoted_word(words.operands.front()));
    return options;
}

} // namespace

Command parse_options(int argc, char **argv) {
    arguments_in_utf8(argc, argv);
    try {
        const Words words = read_words(argc, argv);
        Options options = apply_rules(words);
        if (words.help)
            return {std::nullopt, help_text(), ""};
        if (words.version)
            return {std::nullopt, version_text, ""};
        return {std::move(options), "", ""};
    } catch (const UsageProblem &usage) {
        return {std::nullopt, "", usage.problem + "\nTry 'ratiogen --help'."};
    }
}
