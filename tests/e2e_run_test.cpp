// End-to-end tests of runs and the command line: each runs the program as a
// process in a fresh temporary directory and checks the files it leaves
// there, against the model: a run's set, a seed's, another platform's, the
// help, the version and every usage error, a directory removed under a run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "harness.h"
#include "model.h"

namespace {

// A successful run has nothing to say, so one whose standard output is closed or full must end
// just as a captured one does: status 0, no text, the set complete.
TEST(Run, WritesEveryTestSilentlyAndExitsZero) {
    struct Case {
        const char *what;
        Stdout stdout_as;
    };
    const Case cases[] = {
        {"standard output captured", Stdout::Captured},
        {"standard output closed", Stdout::Closed},
        {"standard output on a full device", Stdout::Full},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        Launch how;
        how.stdout_as = c.stdout_as;
        const Outcome result = run(dir.path, {}, how);
        expect_silent_success(result);
        // Without a seed the set comes from the clock's second, which the test cannot know
        // exactly; the run's start and end bound the seconds to be tried.
        expect_complete_run(dir.path, result.started, result.ended);
    }
}

TEST(Run, ReplacesLongerFilesOfAnEarlierRun) {
    const TempDir dir;
    Entries stale;
    // Each stale file is 5001 bytes, well past the largest input of about 900, so a file written
    // over without being cut to its new length would keep a tail of nines.
    for (const std::string &name : all_files())
        stale[name] = std::string(5000, '9') + "\n";
    write_entries(dir.path, stale);
    const Outcome result = run(dir.path);
    EXPECT_EQ(result.status, 0);
    expect_complete_run(dir.path, result.started, result.ended);
}

// A seed makes a set again: the one a run without it writes in that clock
// second, predicted whole, with no clock window to search.
TEST(Seed, WritesTheSetOfThatSecond) {
    // 12345 seconds is nearly three and a half hours ahead: a seed of the size the clock gives,
    // yet not one that a program ignoring --seed would draw from during the test.
    const unsigned near_now = static_cast<unsigned>(std::time(nullptr)) + 12345;
    // 0 and 4294967295 are the two ends of the range the option accepts.
    for (const unsigned seed : {0u, 1u, 4294967295u, near_now}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TempDir dir;
        expect_silent_success(run(dir.path, {"--seed", std::to_string(seed)}));
        // The directory is compared as a whole, so a missing file, an extra one and a differing
        // byte each fail.
        EXPECT_EQ(entries(dir.path), files_from_seed(seed));
    }
}

TEST(Seed, EverySpellingGivesTheSameSet) {
    const Entries expected = files_from_seed(2026);
    // --se is --seed cut short, and 02026 must be read as decimal: taken as octal it would be
    // 1046, the seed of another set.
    for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
             {"--seed=2026"}, {"-s", "2026"}, {"-s2026"}, {"--se", "02026"}}) {
        SCOPED_TRACE(arguments.front());
        const TempDir dir;
        expect_silent_success(run(dir.path, arguments));
        EXPECT_EQ(entries(dir.path), expected);
    }
}

std::string platform_name(Platform of) { return of == Platform::Linux ? "linux" : "windows"; }

// Either program makes either platform's set of a seed, byte for byte: the
// other platform's generator and line endings, and its own for its own. The
// seeds include 0, which the GNU library takes as 1, and one past 2^31, which
// it takes as a negative number.
TEST(Platform, WritesThatPlatformsSet) {
    for (const Platform of : {Platform::Linux, Platform::Windows}) {
        for (const std::string seed : {"0", "777", "4294967295"}) {
            SCOPED_TRACE(platform_name(of) + ", seed " + seed);
            const TempDir dir;
            expect_silent_success(run(dir.path, {"--platform=" + platform_name(of), "--seed", seed}));
            // stoul is needed because 4294967295, which is 2^32 - 1, is past a 32-bit int and stoi
            // would throw; it still fits unsigned exactly.
            EXPECT_EQ(entries(dir.path), files_from_seed(static_cast<unsigned>(std::stoul(seed)), of));
            // Leaving the option out can give the same set only for the program's own platform, so
            // the plain run is made just there, to show that naming the default changes nothing.
            if (of == platform) {
                const TempDir plain;
                expect_silent_success(run(plain.path, {"--seed", seed}));
                EXPECT_EQ(entries(plain.path), entries(dir.path))
                    << "--platform of its own platform changes the set";
            }
        }
    }
}

// A package exported from the other platform's set is checked against its
// seed as that platform's, by its record, with no --platform given.
TEST(Platform, APackageCheckTakesTheRecordsPlatform) {
    const TempDir dir;
    write_entries(dir.path, files_from_seed(2026, other_platform()));
    ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg", "--platform=" + platform_name(other_platform())}).status,
              0);
    // The package is all the check has to learn the platform from. Were it to draw with its own
    // platform's generator, the exported tests would not match seed 2026 and the status would be
    // 1. --quiet leaves out the table.
    const Outcome checked = run(dir.path, {"--check=icpc", "pkg", "--seed", "2026", "--quiet"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
}

// The other platform's set checks out when the check is told whose it is;
// otherwise one line says whose its line endings are, and what to do.
TEST(Platform, ChecksThatPlatformsSet) {
    const Entries set = files_from_seed(2026, other_platform());
    const TempDir dir;
    write_entries(dir.path, set);
    // Once told the platform, the check has to accept both line endings and draws that are not its
    // own.
    const Outcome told =
        run(dir.path, {"--check", "--seed", "2026", "--platform=" + platform_name(other_platform())});
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(told.err, "");
    EXPECT_EQ(told.out, check_report(set, "seed: 2026"));

    // The largest file the other platform writes is read whole too.
    Entries largest = set;
    // A first line of 100 and a hundred lines of "20 1000" take 905 bytes with CR LF and 804 with
    // LF. A reader whose limit was reckoned for LF alone would cut the Windows file short, and the
    // line-ending message expected below might not be what it gave.
    largest[in_name(35)] = input_file(Lines(100, {20, 1000}), other_platform());
    largest[out_name(35)] = "100";
    write_entries(dir.path, largest);
    const Outcome untold = run(dir.path, {"--check"});
    EXPECT_EQ(untold.status, 1);
    // The line about line endings takes the table's place: nothing is reported test by test.
    EXPECT_EQ(untold.out, "");
    // This is the part both messages share. It stops in the middle of a sentence, which each
    // branch below completes with the name of the other program.
    const std::string git_way_out = ": where git converted them, add the .gitattributes line '.* -text' (or "
                                    "set core.autocrlf=false) and check them out again; a set the ";
    // What is wrong depends on which program is run: the Linux one meets CR LF and points to the
    // Windows program's sets, and the Windows one the reverse. Each branch spells out its own
    // final line ending, so newline is not used here.
    EXPECT_EQ(untold.err, platform == Platform::Linux
                              ? "ratiogen: every input file ends its lines with CR LF" + git_way_out +
                                    "Windows program wrote checks with --platform=windows\n"
                              : "ratiogen: every input file ends its lines with LF" + git_way_out +
                                    "Linux program wrote checks with --platform=linux\r\n");
    EXPECT_EQ(entries(dir.path), largest);
}

// Asking for help, the version or anything the program does not take must
// leave the set in the directory, and anything else there, as it was.
TEST(CommandLine, AnswersWithoutTouchingTheDirectory) {
    enum Stream { Out, Err };
    struct Case {
        std::vector<std::string> arguments;
        int status;
        Stream stream; // the one that carries text; the other stays empty
        // The pattern is searched for, so it fixes only as much as its anchors do: help has to fit
        // at its first line alone, while a usage error is held to its end by the dollar sign.
        std::string pattern;
        Stdout stdout_as = Stdout::Captured;
    };
    const std::string help = "^Usage: ratiogen \\[--seed S\\] \\[--cover\\] \\[--platform P\\]" + newline;
    // regex_literal keeps a character such as a dot in the version from being read as part of the
    // expression. The year and names around it are plain pattern text, with the brackets escaped
    // by hand.
    const std::string version = "^ratiogen " + regex_literal(RATIOGEN_VERSION) + newline +
                                "Copyright \\(c\\) 2026 the ratiogen authors" + newline + "License: MIT" +
                                newline + "$";
    // problem is plain text made literal here, so the rows can hold quotes, dots and brackets as
    // the user sees them. Only the fixed words around it are written as an expression.
    const auto usage_error = [](const std::string &problem) {
        return "^ratiogen: " + regex_literal(problem) + newline + "Try 'ratiogen --help'\\." + newline + "$";
    };
    // This begins with the closing quote. A row puts the opening one and the bad text before it,
    // so for -1 the whole reads: invalid seed '-1': give a number from 0 to 4294967295.
    const std::string bad_seed = "': give a number from 0 to 4294967295";
    // The rows also fix which word wins. An unknown option beats a --help before it, and --help
    // beats --version. A seed given twice is an error even when both are equal, as in -s 5 -s 5,
    // but a repeated flag is not. The cut at 40 counts characters and not bytes: x, 38 times y and
    // an accented e are 40 characters in 41 bytes, so the accented letter stays whole and only the
    // z is dropped. Lost output ends with status 1, a usage error with 2.
    std::vector<Case> cases = {
        {{"--help"}, 0, Out, help},
        {{"-h"}, 0, Out, help},
        {{"--version"}, 0, Out, version},
        {{"-V"}, 0, Out, version},
        {{"--seed", "5", "--help"}, 0, Out, help},
        {{"--version", "--help"}, 0, Out, help},
        {{"--help", "--bogus"}, 2, Err, usage_error("unknown option '--bogus'")},
        // An option is quoted whole, as typed, whatever the byte at fault.
        {{"--bogus=1"}, 2, Err, usage_error("unknown option '--bogus=1'")},
        {{"-x"}, 2, Err, usage_error("unknown option '-x'")},
        {{"-hx"}, 2, Err, usage_error("unknown option '-hx'")},
        {{"-h-"}, 2, Err, usage_error("unknown option '-h-'")},
        {{"--=5"}, 2, Err, usage_error("unknown option '--=5'")},
        {{"--c"}, 2, Err, usage_error("option '--c' is ambiguous: --check, --cover")},
        {{"--c=5"}, 2, Err, usage_error("option '--c=5' is ambiguous: --check, --cover")},
        {{"-\u00e9"}, 2, Err, usage_error("unknown option '-\u00e9'")},
        {{"--help=1"}, 2, Err, usage_error("option '--help=1' takes no value")},
        {{"operand"}, 2, Err, usage_error("unexpected argument 'operand'")},
        {{"-s", "1", "operand"}, 2, Err, usage_error("unexpected argument 'operand'")},
        {{"--seed"}, 2, Err, usage_error("option '--seed' needs a value")},
        // An option cut short to what begins one alone is that option.
        {{"--se"}, 2, Err, usage_error("option '--se' needs a value")},
        {{"--cov=3"}, 2, Err, usage_error("option '--cov=3' takes no value")},
        {{"-s"}, 2, Err, usage_error("option '-s' needs a value")},
        {{"-s", "1", "--seed=2"}, 2, Err, usage_error("the seed is given twice: '--seed=2'")},
        {{"-s", "5", "-s", "5"}, 2, Err, usage_error("the seed is given twice: '-s 5'")},
        {{"-s5", "-s5"}, 2, Err, usage_error("the seed is given twice: '-s5'")},
        // A flag given twice is taken once.
        {{"-h", "-h"}, 0, Out, help},
        {{"-hh"}, 0, Out, help},
        {{"-V", "-V"}, 0, Out, version},
        {{"-c", "-c", "-s", "7"}, 0, Out, "^test lines answer multiplier result"},
        {{"-cc", "-s", "7"}, 0, Out, "^test lines answer multiplier result"},
        // A long word is quoted as far as 40 characters.
        {{"--seed=" + std::string(5000, '9')},
         2,
         Err,
         usage_error("invalid seed '" + std::string(40, '9') + "'...: give a number from 0 to 4294967295")},
        {{"x" + std::string(38, 'y') + "\u00e9z"},
         2,
         Err,
         usage_error("unexpected argument 'x" + std::string(38, 'y') + "\u00e9'...")},
        {{"--seed="}, 2, Err, usage_error("invalid seed '" + bad_seed)},
        {{"--seed=-1"}, 2, Err, usage_error("invalid seed '-1" + bad_seed)},
        {{"--seed=+1"}, 2, Err, usage_error("invalid seed '+1" + bad_seed)},
        {{"--seed= 1"}, 2, Err, usage_error("invalid seed ' 1" + bad_seed)},
        {{"--seed=0x10"}, 2, Err, usage_error("invalid seed '0x10" + bad_seed)},
        {{"--seed=12a"}, 2, Err, usage_error("invalid seed '12a" + bad_seed)},
        {{"-s", "\uff15"}, 2, Err, usage_error("invalid seed '\uff15" + bad_seed)}, // a full-width 5
        {{"--seed=4294967296"}, 2, Err, usage_error("invalid seed '4294967296" + bad_seed)},
        {{"--seed=99999999999999999999"},
         2,
         Err,
         usage_error("invalid seed '99999999999999999999" + bad_seed)},
        {{"--help"},
         1,
         Err,
         "^ratiogen: standard output: No space left on device" + newline + "$",
         Stdout::Full},
        {{"--version"},
         1,
         Err,
         "^ratiogen: standard output: Bad file descriptor" + newline + "$",
         Stdout::Closed},
        // A check whose table is lost fails as the help does; the set itself is whole.
        {{"--check", "--seed", "7"},
         1,
         Err,
         "^ratiogen: standard output: No space left on device" + newline + "$",
         Stdout::Full},
        {{"--check", "operand"}, 2, Err, usage_error("unexpected argument 'operand'")},
        {{"--platform=mac"}, 2, Err, usage_error("unknown platform 'mac'; one of linux, windows")},
        {{"--platform=linux", "--platform=linux"},
         2,
         Err,
         usage_error("the platform is given twice: '--platform=linux'")},
        {{"--export=icpc"}, 2, Err, usage_error("--export needs the directory DIR to write the tests into")},
        {{"-e", "icpc", "pkg", "other"}, 2, Err, usage_error("unexpected argument 'other'")},
        {{"-e", "icpc", ""}, 2, Err, usage_error("the directory to export into is an empty word: name one")},
        {{"--export=kattis", "pkg"},
         2,
         Err,
         usage_error("unknown export format 'kattis'; one of icpc, polygon, cms")},
        {{"-e", "icpc", "pkg", "-e", "cms"},
         2,
         Err,
         usage_error("the export format is given twice: '-e cms'")},
        {{"--first=1"}, 2, Err, usage_error("--first numbers the tests of an export: give it with --export")},
        {{"--check=kattis", "pkg"},
         2,
         Err,
         usage_error("unknown package format 'kattis'; one of icpc, polygon, cms")},
        {{"--check=icpc"}, 2, Err, usage_error("--check=FORMAT needs the package's directory DIR")},
        {{"--check=icpc", ""}, 2, Err, usage_error("the package's directory is an empty word: name one")},
        {{"--check=icpc", "--check=cms", "pkg"},
         2,
         Err,
         usage_error("the package's format is given twice: '--check=cms'")},
        {{"--check=icpc", "pkg", "other"}, 2, Err, usage_error("unexpected argument 'other'")},
        {{"--check", "icpc", "pkg"},
         2,
         Err,
         usage_error("unexpected argument 'icpc': use --check=icpc pkg to check a package")},
        {{"-c", "cms"},
         2,
         Err,
         usage_error("unexpected argument 'cms': use --check=cms DIR to check a package")},
        {{"--check=icpc", "pkg", "--first=1"},
         2,
         Err,
         usage_error("--first numbers the tests of an export: give it with --export, not --check=FORMAT")},
        {{"--check=icpc", "pkg", "--cover"},
         2,
         Err,
         usage_error("--cover chooses the seed of a run: give it without --check or --export")},
        {{"--check=icpc", "pkg", "-e", "cms", "other"},
         2,
         Err,
         usage_error("--export checks the set itself: give --export or --check, not both")},
        {{"--cover", "--check"},
         2,
         Err,
         usage_error("--cover chooses the seed of a run: give it without --check or --export")},
        {{"-e", "icpc", "pkg", "--cover"},
         2,
         Err,
         usage_error("--cover chooses the seed of a run: give it without --check or --export")},
        {{"-e", "cms", "pkg", "--first=80"},
         2,
         Err,
         usage_error("invalid first number '80' for cms: give a number from 0 to 79")},
        {{"-e", "icpc", "pkg", "--first=0"},
         2,
         Err,
         usage_error("invalid first number '0' for icpc: give a number from 1 to 79")},
        {{"-e", "polygon", "pkg", "--first", "+1"},
         2,
         Err,
         usage_error("invalid first number '+1' for polygon: give a number from 1 to 79")},
        {{"-e", "icpc", "pkg", "--first=1", "--first=2"},
         2,
         Err,
         usage_error("the first number is given twice: '--first=2'")},
        {{"--export=icpc", "pkg", "--check"},
         2,
         Err,
         usage_error("--export checks the set itself: give --export or --check, not both")},
        {{"--test=16"},
         2,
         Err,
         usage_error("--test=N needs --seed: a test of the clock's second could not be made again")},
        {{"-s", "1", "--test=14"},
         2,
         Err,
         usage_error("invalid test number '14': give a number from 15 to 35")},
        {{"-s", "1", "--test=36"},
         2,
         Err,
         usage_error("invalid test number '36': give a number from 15 to 35")},
        {{"-s", "1", "--te=x"}, 2, Err, usage_error("invalid test number 'x': give a number from 15 to 35")},
        {{"-s", "1", "--test=16", "--test=17"},
         2,
         Err,
         usage_error("the test number is given twice: '--test=17'")},
        {{"-s", "1", "--test=16", "operand"}, 2, Err, usage_error("unexpected argument 'operand'")},
        {{"-s", "1", "--test=16", "--cover"},
         2,
         Err,
         usage_error(
             "--test=N writes one test to standard output: give it without --check, --export or --cover")},
        {{"-s", "1", "--test=16", "-e", "icpc", "pkg"},
         2,
         Err,
         usage_error(
             "--test=N writes one test to standard output: give it without --check, --export or --cover")},
        {{"--answer", "-s", "1"},
         2,
         Err,
         usage_error("--answer reads the inputs given: give it without --seed, --cover, --test, --check or "
                     "--export")},
        {{"-q"},
         2,
         Err,
         usage_error("--quiet leaves out the tables of --check, --check=FORMAT and --export: give it with "
                     "one of them")},
        {{"--json", "-s", "1"},
         2,
         Err,
         usage_error(
             "--json writes the report of --check, --check=FORMAT or --export: give it with one of them")},
        {{"--check", "--json", "-q"},
         2,
         Err,
         usage_error("--json writes the whole report, and --quiet leaves out its table: give one of them")},
        {{"--answer", "--check"},
         2,
         Err,
         usage_error("--answer reads the inputs given: give it without --seed, --cover, --test, --check or "
                     "--export")},
        // One test on standard output fails as the help does when it is lost.
        {{"-s", "1", "--test=35"},
         1,
         Err,
         "^ratiogen: standard output: No space left on device" + newline + "$",
         Stdout::Full},
        {{"-s", "1", "--test=35"},
         1,
         Err,
         "^ratiogen: standard output: Bad file descriptor" + newline + "$",
         Stdout::Closed},
        {{"--answer", ".15.in"},
         1,
         Err,
         "^ratiogen: standard output: No space left on device" + newline + "$",
         Stdout::Full},
    };
    // The Windows habit, where an option may stand; elsewhere only an operand.
    if (platform == Platform::Windows) {
        // On Windows this word does what --help does, also after a complete option such as -s 1.
        cases.push_back({{"/?"}, 0, Out, help});
        cases.push_back({{"-s", "1", "/?"}, 0, Out, help});
        // An unknown option after it still wins, as one does after --help.
        cases.push_back({{"/?", "--bogus"}, 2, Err, usage_error("unknown option '--bogus'")});
        // Right after -s the word is that option's value, so it is a bad seed and not a request
        // for help.
        cases.push_back({{"-s", "/?"}, 2, Err, usage_error("invalid seed '/?" + bad_seed)});
        // The -- ends the options, so what follows is an operand even if it looks like one.
        cases.push_back({{"--", "/?"}, 2, Err, usage_error("unexpected argument '/?'")});
    } else {
        // Here a word that begins with a slash may be a path, so it is treated as an operand and
        // refused like any other.
        cases.push_back({{"/?"}, 2, Err, usage_error("unexpected argument '/?'")});
    }

    for (const Case &c : cases) {
        std::ostringstream line;
        for (const std::string &argument : c.arguments)
            line << " " << argument;
        SCOPED_TRACE("ratiogen" + line.str());
        const TempDir dir;
        // Seed 7 is the one the rows with --check and -c give, so those find a set that matches
        // and fail only where their output is lost.
        Entries before = files_from_seed(7);
        // A file outside the set shows that nothing else in the directory is removed or rewritten
        // either.
        before["notes.txt"] = "not the program's";
        write_entries(dir.path, before);
        Launch how;
        how.stdout_as = c.stdout_as;
        const Outcome result = run(dir.path, c.arguments, how);
        EXPECT_EQ(result.status, c.status);
        // A case puts its text on one stream and the other must stay empty, so an error never
        // mixes with output that a script would read.
        const std::string &text = c.stream == Out ? result.out : result.err;
        EXPECT_TRUE(std::regex_search(text, std::regex(c.pattern))) << text;
        EXPECT_EQ(c.stream == Out ? result.err : result.out, "");
        // This is compared after failures as well as successes: a usage error found late in the
        // line must not come after files have been written.
        EXPECT_EQ(entries(dir.path), before);
    }
}

// --help names each layout's two files as an export writes them, test N of
// the set at the layout's own number.
TEST(CommandLine, HelpNamesEachLayoutsFiles) {
    const TempDir dir;
    const Outcome help = run(dir.path, {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    std::string text; // the help's words with single spaces, its wrapping undone
    // Runs of spaces and line endings become one space, and any at the start are dropped, so a
    // phrase broken over two lines of help can still be found. The cast is needed because isspace
    // is undefined for a negative char, which a byte above 127 may be.
    for (const char c : help.out)
        if (!std::isspace(static_cast<unsigned char>(c)))
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    for (const std::string &format : formats) {
        // This is how far a layout's numbers lie below the set's. Where an export starts at 14 for
        // test 15, shift is 1 and the help has to say (N-1); where it starts at 15, shift is 0 and
        // a bare N is expected.
        const int shift = first_test - default_first(format);
        const std::string N = shift == 0 ? "N" : "(N-" + std::to_string(shift) + ")";
        // Turns a real path into the form help shows, by putting N where the number stands: for
        // polygon, tests/07 becomes tests/N. The 7 is only a sample and is gone from the result.
        // rfind takes the last match, since the number belongs to the file's name, behind any
        // folder. The paths come from test_path, so a layout changed there fails this test until
        // the help says the same.
        const auto named = [&](bool input) {
            const std::string path = test_path(format, input, 7), number = number_name(format, 7);
            return path.substr(0, path.rfind(number)) + N + path.substr(path.rfind(number) + number.size());
        };
        EXPECT_NE(text.find(format + " (" + named(true) + ", " + named(false) + ")"), std::string::npos)
            << format << " in " << text;
    }
}

// A run whose directory was removed under it says so, not that a file is missing.
TEST(CurrentDirectory, RemovedUnderTheRunIsSaid) {
    // The directory to be removed is one inside parent, so parent itself stays for TempDir to
    // clear away.
    const TempDir parent;
    const fs::path dir = parent.path / "gone";
    fs::create_directory(dir);
    Launch how;
    // The shell starts in dir, removes it and becomes the program through exec, so the program
    // begins in a directory that is already gone. The last sh fills $0, which leaves the program's
    // own words to "$@". The && ends the launch if rmdir fails, and the message expected below
    // would then be missing. rmdir takes only an empty directory, so nothing may be written to dir
    // beforehand.
    how.launcher = {"sh", "-c", "rmdir \"$PWD\" && exec \"$@\"", "sh"};
    const Outcome result = run(dir, {}, how);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ratiogen: the current directory no longer exists" + newline);
    // This shows both that the launcher did remove the directory and that the program did not make
    // it again to hold its files.
    EXPECT_FALSE(fs::exists(dir));
}

} // namespace
