// End-to-end tests of the runs, checks and exports: each runs the program as
// a process in a fresh temporary directory and checks the files it leaves
// there, against the model.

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
        expect_complete_run(dir.path, result.started, result.ended);
    }
}

TEST(Run, ReplacesLongerFilesOfAnEarlierRun) {
    const TempDir dir;
    Entries stale;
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
    const unsigned near_now = static_cast<unsigned>(std::time(nullptr)) + 12345;
    for (const unsigned seed : {0u, 1u, 4294967295u, near_now}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TempDir dir;
        expect_silent_success(run(dir.path, {"--seed", std::to_string(seed)}));
        EXPECT_EQ(entries(dir.path), files_from_seed(seed));
    }
}

TEST(Seed, EverySpellingGivesTheSameSet) {
    const Entries expected = files_from_seed(2026);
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
            EXPECT_EQ(entries(dir.path), files_from_seed(static_cast<unsigned>(std::stoul(seed)), of));
            if (of == platform) {
                const TempDir plain;
                expect_silent_success(run(plain.path, {"--seed", seed}));
                EXPECT_EQ(entries(plain.path), entries(dir.path))
                    << "--platform of its own platform changes the set";
            }
        }
    }
}

// The other platform's set checks out when the check is told whose it is;
// otherwise one line says whose its line endings are, and what to do.
TEST(Platform, ChecksThatPlatformsSet) {
    const Entries set = files_from_seed(2026, other_platform());
    const TempDir dir;
    write_entries(dir.path, set);
    const Outcome told =
        run(dir.path, {"--check", "--seed", "2026", "--platform=" + platform_name(other_platform())});
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(told.err, "");
    EXPECT_EQ(told.out, check_report(set, "seed: 2026"));

    // The largest file the other platform writes is read whole too.
    Entries largest = set;
    largest[in_name(35)] = input_file(Lines(100, {20, 1000}), other_platform());
    largest[out_name(35)] = "100";
    write_entries(dir.path, largest);
    const Outcome untold = run(dir.path, {"--check"});
    EXPECT_EQ(untold.status, 1);
    EXPECT_EQ(untold.out, "");
    const std::string git_way_out = ": where git converted them, add the .gitattributes line '.* -text' (or "
                                    "set core.autocrlf=false) and check them out again; a set the ";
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
        std::string pattern;
        Stdout stdout_as = Stdout::Captured;
    };
    const std::string help = "^Usage: ratiogen \\[--seed S\\] \\[--cover\\] \\[--platform P\\]" + newline;
    const std::string version = "^ratiogen " + regex_literal(RATIOGEN_VERSION) + newline +
                                "Copyright \\(c\\) 2026 the ratiogen authors" + newline + "License: MIT" +
                                newline + "$";
    const auto usage_error = [](const std::string &problem) {
        return "^ratiogen: " + regex_literal(problem) + newline + "Try 'ratiogen --help'\\." + newline + "$";
    };
    const std::string bad_seed = "': give a number from 0 to 4294967295";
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
        cases.push_back({{"/?"}, 0, Out, help});
        cases.push_back({{"-s", "1", "/?"}, 0, Out, help});
        cases.push_back({{"/?", "--bogus"}, 2, Err, usage_error("unknown option '--bogus'")});
        cases.push_back({{"-s", "/?"}, 2, Err, usage_error("invalid seed '/?" + bad_seed)});
        cases.push_back({{"--", "/?"}, 2, Err, usage_error("unexpected argument '/?'")});
    } else {
        cases.push_back({{"/?"}, 2, Err, usage_error("unexpected argument '/?'")});
    }

    for (const Case &c : cases) {
        std::ostringstream line;
        for (const std::string &argument : c.arguments)
            line << " " << argument;
        SCOPED_TRACE("ratiogen" + line.str());
        const TempDir dir;
        Entries before = files_from_seed(7);
        before["notes.txt"] = "not the program's";
        write_entries(dir.path, before);
        Launch how;
        how.stdout_as = c.stdout_as;
        const Outcome result = run(dir.path, c.arguments, how);
        EXPECT_EQ(result.status, c.status);
        const std::string &text = c.stream == Out ? result.out : result.err;
        EXPECT_TRUE(std::regex_search(text, std::regex(c.pattern))) << text;
        EXPECT_EQ(c.stream == Out ? result.err : result.out, "");
        EXPECT_EQ(entries(dir.path), before);
    }
}

// Whatever stands in place of a file is named at once, a FIFO too: waiting
// for a reader would hold the run, and every run after it, for ever.
TEST(Failure, NamesTheFileExitsOneAndWritesNothingAfter) {
    enum Kind { Directory, Fifo, Device, DanglingLink };
    struct Case {
        const char *blocked;
        Kind kind;
    };
    const Case cases[] = {
        {".15.in", Directory}, // the file the lock is taken on
        {".15.in", Fifo},
        {".20.in", Directory},
        {".20.in", Fifo},
        {".17.in", Device},
        {".25.out", Device},
        {".33.out", Fifo},
        {".35.out", Device}, // written out only as the program
                             // ends
        // A link into a folder that is not there: the file cannot be made,
        // though the current directory is still there.
        {".15.in", DanglingLink},
        {".22.in", DanglingLink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocked);
        const TempDir dir;
        const fs::path at = dir.path / c.blocked;
        std::string reason;
        if (c.kind == Directory) {
            fs::create_directory(at);
            reason = platform == Platform::Linux ? "Is a directory" : "a directory, not a regular file";
        } else if (c.kind == Fifo) {
            ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
            reason = "a FIFO, not a regular file";
        } else if (c.kind == Device) {
            fs::create_symlink("/dev/full", at);
            reason = "a device, not a regular file";
        } else {
            fs::create_symlink("missing/file", at);
            reason = "No such file or directory";
        }
        expect_stopped_at(dir.path, run(dir.path), c.blocked, reason);
    }
}

// Under a file-size limit the system would end the program with a signal at
// the first write past it, before it could name the file.
TEST(FileSizeLimit, ReportedNamingTheFile) {
    const TempDir dir;
    Launch how;
    how.file_size_limit = 0;
    expect_stopped_at(dir.path, run(dir.path, {}, how), ".15.in", "File too large");
}

// faulty_fs mounted on a fresh directory, passing through to backing, with
// the fault given on the file named; unmounted when it goes out of scope.
class FaultyMount {
  public:
    const TempDir point;

    FaultyMount(const fs::path &backing, const std::string &name, const std::string &fault)
        : file_system({program().string(), backing.string(), point.path.string(), name, fault}, "/") {
        // Mounted once the directory lies on another device than its parent.
        struct stat parent {};
        struct stat mounted {};
        stat(point.path.parent_path().c_str(), &parent);
        for (int tries = 0; tries < 200; tries++) {
            if (stat(point.path.c_str(), &mounted) == 0 && mounted.st_dev != parent.st_dev)
                return;
            if (!file_system.running())
                throw std::runtime_error("faulty_fs could not mount: " + file_system.wait().err);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("faulty_fs did not mount in time");
    }

    // The file system unmounts itself when told to stop.
    ~FaultyMount() {
        file_system.signal(SIGTERM);
        file_system.wait();
    }
    FaultyMount(const FaultyMount &) = delete;
    FaultyMount &operator=(const FaultyMount &) = delete;

    static fs::path program() { return fs::read_symlink("/proc/self/exe").parent_path() / "faulty_fs"; }
    static bool available() { return fs::exists("/dev/fuse") && fs::exists(program()); }

  private:
    Process file_system;
};

// Runs the program on faulty_fs, with the fault on the file named, and checks
// that it stopped there for the reason given.
void expect_fault_reported(const std::string &name, const std::string &fault, const std::string &reason) {
    SCOPED_TRACE(name + ": " + fault);
    const TempDir backing;
    Outcome result;
    {
        const FaultyMount mount(backing.path, name, fault);
        result = run(mount.point.path);
    }
    expect_stopped_at(backing.path, result, name, reason);
}

// A full disk, met at any file: the last one too, which the program writes
// out only as it ends.
TEST(FailingWrite, ReportedNamingTheFile) {
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    for (const char *name : {".15.in", ".24.in", ".25.out", ".35.out"})
        expect_fault_reported(name, "write", "No space left on device");
}

// Network mounts, quotas and FUSE file systems may report a failed write only
// when the file is closed.
TEST(FailingClose, ReportedNamingTheFile) {
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    for (const char *name : {".20.in", ".25.out", ".35.out"})
        expect_fault_reported(name, "close", "Disk quota exceeded");
}

// Every input line reaches the file in one write call as it is drawn, and
// every answer file in one: no line is held back in a buffer or split.
TEST(Writes, OneCallPerInputLineAndAnswerFile) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir, trace;
    const fs::path log = trace.path / "log";
    Launch how;
    how.launcher = under_strace({"-e", "trace=write", "-o", log.string()});
    ASSERT_EQ(run(dir.path, {}, how).status, 0);

    std::istringstream calls(read_file(log));
    int writes = 0;
    for (std::string call; std::getline(calls, call);)
        writes += call.find(" write(1, ") != std::string::npos; // standard output, where the files are
    int expected = 0;
    for (int N = first_test; N <= last_test; N++) {
        const std::string input = read_file(dir.path / in_name(N));
        expected += static_cast<int>(std::count(input.begin(), input.end(), '\n')) + 1;
    }
    EXPECT_EQ(writes, expected);
}

// An export puts no file in place before every new one is on the disk, and
// the folders' entries are flushed after the last rename, so that a power cut
// leaves the old package or the new one. Each file is flushed on its own: a
// flush of the whole file system would wait for every other writer's data.
TEST(Writes, AnExportFlushesBeforeItRenames) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir, trace;
    write_entries(dir.path, files_from_seed(777));
    const fs::path log = trace.path / "log";
    Launch how;
    how.launcher = under_strace(
        {"-y", "-o", log.string(), "-e", "trace=sync,syncfs,fsync,fdatasync,rename,renameat,renameat2"});
    ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg"}, how).status, 0);
    // Each call that succeeded, in order: its name and the file's name.
    std::vector<std::pair<std::string, std::string>> calls;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of("0123456789 ")); // the process number
        const size_t paren = line.find('(');
        if (paren == std::string::npos || line.find("= -1") != std::string::npos)
            continue;
        // A rename's file is its first quoted path (renameat's folder may
        // be shown before it); a flush's, the path strace shows for its
        // descriptor.
        const std::string name = line.substr(0, paren);
        const bool rename = name.rfind("rename", 0) == 0;
        const size_t start = line.find(rename ? '"' : '<', paren) + 1,
                     end = line.find(rename ? '"' : '>', start);
        const std::string path = line.substr(start, end - start);
        calls.emplace_back(rename ? "rename" : name, fs::path(path).filename().string());
    }
    const auto is = [](const char *name) { return [name](const auto &call) { return call.first == name; }; };
    const auto first_rename = std::find_if(calls.begin(), calls.end(), is("rename"));
    ASSERT_NE(first_rename, calls.end()) << "no rename";
    std::set<std::string> flushed, renamed;
    for (auto call = calls.begin(); call != first_rename; call++)
        if (call->first == "fsync" || call->first == "fdatasync")
            flushed.insert(call->second);
    for (const auto &[name, file] : calls) {
        EXPECT_NE(name, "syncfs") << "the whole file system flushed";
        EXPECT_NE(name, "sync") << "every file system flushed";
        if (name == "rename")
            renamed.insert(file);
    }
    EXPECT_EQ(renamed.size(), 44u); // 42 test files, the metadata file and the record
    for (const std::string &file : renamed)
        EXPECT_EQ(flushed.count(file), 1u) << file << " renamed unflushed";
    const auto last_rename = std::find_if(calls.rbegin(), calls.rend(), is("rename")).base();
    EXPECT_NE(std::find_if(last_rename, calls.end(), is("fsync")), calls.end())
        << "no folder flushed after the renames";
}

// An export killed between two files leaves its temporary file; the next
// export into the package removes it, and leaves exactly the layout's files.
TEST(Writes, TheNextExportRemovesAKilledOnesTemporary) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const Entries set = files_from_seed(777);
    const TempDir dir;
    write_entries(dir.path, set);
    Launch how;
    how.launcher = under_strace({"-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                 "inject=rename,renameat,renameat2:signal=KILL:when=5"});
    const Outcome killed = run(dir.path, {"--export=icpc", "pkg"}, how);
    EXPECT_NE(killed.status, 0);
    const Entries left = tree(dir.path / "pkg");
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const auto &file) {
        return file.first.find(".ratiogen-") != std::string::npos;
    })) << "the killed export left no temporary file";
    const Outcome next = run(dir.path, {"--export=icpc", "pkg"});
    EXPECT_EQ(next.status, 0) << next.err;
    Entries package = tree(dir.path / "pkg");
    EXPECT_EQ(package.erase(metadata_name("icpc")), 1u);
    EXPECT_EQ(package.erase(record_name), 1u);
    EXPECT_EQ(package, exported(set, "icpc"));
}

// Whether a process holds a shared flock on the file at path, as the
// system lists its locks.
bool shared_lock_on(const fs::path &path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::istringstream locks(read_file("/proc/locks"));
    for (std::string line; std::getline(locks, line);)
        if (line.find("FLOCK") != std::string::npos && line.find("READ") != std::string::npos &&
            line.find(inode) != std::string::npos)
            return true;
    return false;
}

// A check holds the set shared: a second check at the same time reads it at
// once, while the first, held by strace just after it took the lock, still
// holds it.
TEST(SharedLock, ChecksAtOnceDoNotWaitForEachOther) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir;
    write_entries(dir.path, files_from_seed(5));
    Launch held;
    held.launcher =
        under_strace({"-o", "/dev/null", "-e", "trace=flock", "-e", "inject=flock:delay_exit=3000000"});
    Process first(with_arguments({"--check", "--seed", "5"}), dir.path, held);
    for (int waited = 0; waited < 500 && !shared_lock_on(dir.path / in_name(first_test)); waited++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(shared_lock_on(dir.path / in_name(first_test))) << "the first check took no shared lock";
    const Outcome second = run(dir.path, {"--check", "--seed", "5"});
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out, check_report(files_from_seed(5), "seed: 5"));
    EXPECT_TRUE(first.running()) << "the second check waited for the first";
    const Outcome first_checked = first.wait();
    EXPECT_EQ(first_checked.status, 0) << first_checked.err;
}

// With the clock frozen, a run draws from exactly that second: two runs in it
// write the same files, and the next second others. faketime reaches only a
// dynamically linked native program.
TEST(FrozenClock, TheSecondSeedsTheDraws) {
    if (!on_path("faketime"))
        GTEST_SKIP() << "needs faketime";
    const auto files_at = [](const char *when, std::time_t second) {
        const TempDir dir;
        Launch how;
        how.launcher = {"env", "TZ=UTC", "faketime", "-f", when};
        const Outcome result = run(dir.path, {}, how);
        EXPECT_EQ(result.status, 0) << "faketime " << when << ": " << result.err;
        expect_complete_run(dir.path, second, second);
        return entries(dir.path);
    };
    const Entries first = files_at("2026-01-01 00:00:00", 1767225600);
    EXPECT_EQ(files_at("2026-01-01 00:00:00", 1767225600), first);
    EXPECT_NE(files_at("2026-01-01 00:00:01", 1767225601), first);
}

// What a run that had to wait for another says, and all it says.
std::string waiting_line() {
    return "ratiogen: waiting for another run or check in this directory" + newline;
}

void expect_success_in_turn(const Outcome &result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    if (!result.err.empty()) {
        EXPECT_EQ(result.err, waiting_line());
    }
}

// A copy of the program (the last word of the command) that any user can
// run, wherever the build tree lies, and the command that runs it.
struct SharedProgram {
    TempDir dir;
    std::vector<std::string> command = ::command;
    SharedProgram() {
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        const fs::path copy = dir.path / fs::path(command.back()).filename();
        fs::copy_file(command.back(), copy);
        command.back() = copy.string();
    }
};

// Runs started together in one directory take turns: each writes its own set
// whole, so the directory ends with exactly the set of one of them, whatever
// could make the lock slip: standard output closed (the descriptor the lock
// might get), a directory that may be written but not read (which cannot be
// opened to lock it), a planted entry where a lock file might go.
TEST(Concurrent, RunsInOneDirectoryLeaveOneWholeSet) {
    struct Case {
        const char *what;
        Stdout stdout_as = Stdout::Captured;
        bool write_only = false;       // mode 0300, run by an unprivileged owner
        const char *planted = nullptr; // a directory of this name, left as it was
    };
    std::vector<Case> cases = {
        {"standard output captured"},
        {"standard output closed", Stdout::Closed},
        {"beside a planted .ratiogen.lock directory", Stdout::Captured, false, ".ratiogen.lock"},
    };
    // The user and the mode are Linux's; Wine refuses a prefix its user does not own.
    if (platform == Platform::Linux)
        cases.push_back({"in a directory that may be written but not read", Stdout::Captured, true});
    constexpr unsigned runs = 4, trials = 5;
    std::optional<SharedProgram> shared;
    for (const Case &c : cases) {
        for (unsigned trial = 0; trial < trials; trial++) {
            SCOPED_TRACE(std::string(c.what) + ", trial " + std::to_string(trial));
            const TempDir top;
            fs::path dir = top.path;
            Launch how;
            how.stdout_as = c.stdout_as;
            std::vector<std::string> program = command;
            if (c.write_only) {
                dir = top.path / "write-only";
                fs::create_directory(dir);
                fs::permissions(top.path, fs::perms::others_exec | fs::perms::group_exec,
                                fs::perm_options::add);
                if (geteuid() == 0) {
                    how.user = user_id("nobody");
                    ASSERT_EQ(chown(dir.c_str(), *how.user, static_cast<gid_t>(-1)), 0);
                    if (!shared)
                        shared.emplace();
                    program = shared->command;
                }
                fs::permissions(dir, fs::perms::owner_write | fs::perms::owner_exec);
            }
            if (c.planted)
                fs::create_directory(dir / c.planted);
            std::vector<std::unique_ptr<Process>> started;
            for (unsigned seed = 1; seed <= runs; seed++)
                started.push_back(std::make_unique<Process>(
                    with_arguments({"--seed", std::to_string(100 * trial + seed)}, program), dir, how));
            for (const auto &process : started)
                expect_success_in_turn(process->wait());
            fs::permissions(dir, fs::perms::owner_all); // readable again, to look and to clean up
            Entries left = entries(dir);
            if (c.planted) {
                EXPECT_EQ(left.erase(c.planted), 1u) << c.planted << " is gone";
            }
            unsigned matches = 0;
            for (unsigned seed = 1; seed <= runs; seed++)
                matches += left == files_from_seed(100 * trial + seed);
            EXPECT_EQ(matches, 1u) << "the directory holds " << left.size() << " files of no one run";
        }
    }
}

// A run seeded with seed in dir, stopped while it holds the lock: after it
// has begun its first file and before it has opened its last, which it does
// only inside its loop (a run stopped later may have let go of the lock
// already). Each try starts in an empty directory, so that no earlier try's
// files are taken for this one's.
std::unique_ptr<Process> stopped_run(const fs::path &dir, unsigned seed) {
    const fs::path first = dir / in_name(first_test), last = dir / out_name(last_test);
    for (int tries = 0; tries < 20; tries++) {
        for (const fs::directory_entry &entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        auto started = std::make_unique<Process>(with_arguments({"--seed", std::to_string(seed)}), dir);
        std::error_code unknown;
        while (started->running() && !(fs::exists(first) && fs::file_size(first, unknown) > 0))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const bool stopped = started->stop();
        if (stopped && !fs::exists(last))
            return started;
        if (stopped)
            started->signal(SIGCONT);
        expect_silent_success(started->wait());
    }
    throw std::runtime_error("every run ended before it could be stopped");
}

// A run that finds the lock held waits, says so once, and writes its own set
// once the other run is done: stopped (Ctrl-Z, a hung mount), that can be long.
TEST(Concurrent, ARunThatWaitsSaysSoOnce) {
    const TempDir dir;
    const std::unique_ptr<Process> holder = stopped_run(dir.path, 1);
    Process waiting(with_arguments({"--seed", "2"}), dir.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(waiting.running()) << "it did not wait";
    holder->signal(SIGCONT);
    expect_silent_success(holder->wait());
    const Outcome waited = waiting.wait();
    EXPECT_EQ(waited.status, 0);
    EXPECT_EQ(waited.err, waiting_line());
    EXPECT_EQ(entries(dir.path), files_from_seed(2));
}

// The system drops a killed run's lock, however far it got: the next run is
// not held up, and leaves exactly its own files.
TEST(Concurrent, AKilledRunLeavesNoLock) {
    for (const int after_ms : {0, 20, 60}) {
        SCOPED_TRACE("killed after " + std::to_string(after_ms) + " ms");
        const TempDir dir;
        {
            Process killed(with_arguments({"--seed", "1"}), dir.path);
            std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
            killed.signal(SIGKILL);
            killed.wait();
        }
        expect_silent_success(run(dir.path, {"--seed", "2"}));
        EXPECT_EQ(entries(dir.path), files_from_seed(2));
    }
}

// An export from dir into package, stopped while it holds the package: once
// it has begun writing its files, which it does only inside its lock (it
// holds the lock until it ends). Each try starts with no package.
std::unique_ptr<Process> stopped_export(const fs::path &dir, const fs::path &package) {
    for (int tries = 0; tries < 50; tries++) {
        fs::remove_all(package);
        auto started = std::make_unique<Process>(with_arguments({"-e", "icpc", package.string()}), dir);
        const auto writing = [&] {
            std::error_code unknown;
            for (const auto &entry : fs::recursive_directory_iterator(package, unknown))
                if (entry.path().filename().string().find(".ratiogen-") != std::string::npos)
                    return true;
            return false;
        };
        while (started->running() && !writing())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (started->stop())
            return started;
        started->wait();
    }
    throw std::runtime_error("every export ended before it could be stopped");
}

// Exports into one package, from any folder, take turns: one that finds
// another writing there says so once and waits, and exports started together
// leave the package holding one set whole, with its record.
TEST(Concurrent, ExportsIntoOnePackageTakeTurns) {
    const TempDir top;
    const fs::path from_a = top.path / "a", from_b = top.path / "b", package = top.path / "pkg";
    fs::create_directories(from_a);
    fs::create_directories(from_b);
    const Entries set_a = files_from_seed(777), set_b = files_from_seed(778);
    write_entries(from_a, set_a);
    write_entries(from_b, set_b);
    const std::string waiting = "ratiogen: waiting for another export into " + package.string() + newline;
    const auto whole_set = [&] {
        Entries found = tree(package);
        found.erase(metadata_name("icpc"));
        found.erase(record_name);
        return found == exported(set_a, "icpc") || found == exported(set_b, "icpc");
    };
    for (int trial = 0; trial < 5; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Process first(with_arguments({"-e", "icpc", package.string()}), from_a);
        Process second(with_arguments({"-e", "icpc", package.string()}), from_b);
        for (const Outcome &result : {first.wait(), second.wait()}) {
            EXPECT_EQ(result.status, 0) << result.err;
            if (!result.err.empty()) {
                EXPECT_EQ(result.err, waiting);
            }
        }
        EXPECT_TRUE(whole_set()) << "the package mixes two sets";
    }
    const std::unique_ptr<Process> holder = stopped_export(from_a, package);
    Process next(with_arguments({"-e", "icpc", package.string()}), from_b);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(next.running()) << "it did not wait";
    holder->signal(SIGCONT);
    EXPECT_EQ(holder->wait().status, 0);
    const Outcome waited = next.wait();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(waited.err, waiting);
    Entries found = tree(package);
    found.erase(metadata_name("icpc"));
    found.erase(record_name);
    EXPECT_EQ(found, exported(set_b, "icpc"));
}

// A check of a package waits for an export writing it, and then reads the
// package that export left whole.
TEST(Concurrent, APackageCheckWaitsForAnExport) {
    const TempDir top;
    const fs::path from = top.path / "a", package = top.path / "pkg";
    fs::create_directories(from);
    write_entries(from, files_from_seed(777));
    const std::unique_ptr<Process> holder = stopped_export(from, package);
    Process check(with_arguments({"--check=icpc", package.string()}), top.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(check.running()) << "it did not wait";
    holder->signal(SIGCONT);
    EXPECT_EQ(holder->wait().status, 0);
    const Outcome checked = check.wait();
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "ratiogen: waiting for an export into " + package.string() + newline);
}

// A check of a set the program wrote passes, with or without the set's seed,
// prints the table the model gives, and leaves the directory as it was.
TEST(Check, PassesTheProgramsOwnSet) {
    const TempDir dir;
    const Outcome written = run(dir.path);
    ASSERT_EQ(written.status, 0);
    std::optional<unsigned> seed; // the second the run drew from
    for (std::time_t second = written.started; second <= written.ended; second++)
        if (entries(dir.path) == files_from_seed(static_cast<unsigned>(second)))
            seed = static_cast<unsigned>(second);
    ASSERT_TRUE(seed) << "the set is that of no second the run lay in";
    const Entries before = entries(dir.path);
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"--check"},
                                               {"-c"},
                                               {"--check", "--seed", std::to_string(*seed)},
                                               {"-cs" + std::to_string(*seed)}}) {
        SCOPED_TRACE(arguments.front());
        const Outcome result = run(dir.path, arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, check_report(before, "seed: " + std::to_string(*seed)));
        EXPECT_EQ(entries(dir.path), before);
    }
}

// Test numbers as a seed line names them: "15-17, 20".
std::string ranges(const std::vector<int> &tests) {
    std::string text;
    for (size_t i = 0; i < tests.size(); i++) {
        size_t last = i;
        while (last + 1 < tests.size() && tests[last + 1] == tests[last] + 1)
            last++;
        text += (text.empty() ? "" : ", ") + std::to_string(tests[i]) +
                (last > i ? "-" + std::to_string(tests[last]) : "");
        i = last;
    }
    return text;
}

// Each kind of damage is named by its file and line, with status 1, and the
// check writes nothing. The damage falls on the first test with three pairs
// or more, of a set that is otherwise whole.
TEST(Check, NamesTheFirstFaultOfEachDamagedFile) {
    constexpr unsigned seed = 777;
    const Entries set = files_from_seed(seed);
    int N = first_test;
    while (lines_of(set.at(in_name(N))).size() < 3)
        N++;
    const std::string in = in_name(N), out = out_name(N), at = in + ":";
    const Lines lines = lines_of(set.at(in));
    const size_t n = lines.size();
    std::vector<std::string> rows = {std::to_string(n)}; // the input's lines, without their endings
    for (const auto &[a, b] : lines)
        rows.push_back(std::to_string(a) + " " + std::to_string(b));
    const auto joined = [](const std::vector<std::string> &text) {
        std::string file;
        for (const std::string &row : text)
            file += row + newline;
        return file;
    };
    const auto with_row = [&](size_t number, const std::string &text) {
        std::vector<std::string> changed = rows;
        changed.at(number - 1) = text;
        return joined(changed);
    };
    const auto pair_at = [&](const std::string &line) {
        return at + "2: expected a pair \"a b\", found " + line;
    };
    const std::string answer = set.at(out),
                      count_wanted = at + "1: expected the count of pairs, 0 to 100, found ";
    const std::string other_ending = platform == Platform::Linux ? "\r\n" : "\n";
    const std::string wrong_ending = platform == Platform::Linux
                                         ? "a line ends with CR LF; this platform's files end lines with LF"
                                         : "a line ends with LF; this platform's files end lines with CR LF";
    // Another valid first pair, with the same multiplier: the answer stays.
    const auto [a, b] = lines.front();
    const int other_a = a % 20 + 1;
    const std::string edited_pair = std::to_string(other_a) + " " + std::to_string(b / a * other_a);

    struct Case {
        std::string what;
        std::function<void(const fs::path &)> damage;
        std::vector<std::string> faults; // what standard error names, in order; none for a set that passes
        std::vector<std::string> arguments = {"--check"};
    };
    const auto write = [](const std::string &name, const std::string &bytes) {
        return [=](const fs::path &dir) { write_entries(dir, {{name, bytes}}); };
    };
    const auto both = [](auto first, auto second) {
        return [=](const fs::path &dir) {
            first(dir);
            second(dir);
        };
    };
    std::vector<std::string> short_rows = rows, long_rows = rows;
    short_rows.resize(n - 1);
    long_rows.push_back("1 1");
    const std::string whole = joined(rows);
    const std::string last_pair = rows.back();
    const std::string cut_inside_pair =
        joined({rows.begin(), rows.end() - 1}) + last_pair.substr(0, last_pair.find(' ') + 2);
    const auto utf16 = [](const std::string &text) {
        std::string wide = "\xFF\xFE";
        for (const char c : text)
            wide += std::string{c, '\0'};
        return wide;
    };
    const std::vector<Case> cases = {
        {"fewer pairs than the count",
         write(in, joined(short_rows)),
         {at + std::to_string(n) + ": the count says " + std::to_string(n) + " pairs, the file ends after " +
          std::to_string(n - 2)}},
        {"a pair past the count",
         write(in, joined(long_rows)),
         {at + std::to_string(n + 2) + ": the count says " + std::to_string(n) + " pairs, the file goes on after them"}},
        {"no line ending after the last line",
         write(in, whole.substr(0, whole.size() - newline.size())),
         {at + std::to_string(n + 1) + ": the file ends inside this line, with no line ending"}},
        {"one line ending of the other platform",
         write(in, joined({rows[0]}) + rows[1] + other_ending + joined({rows.begin() + 2, rows.end()})),
         {at + "2: " + wrong_ending}},
        {"every file with the other platform's line endings",
         [&](const fs::path &dir) {
             for (int test = first_test; test <= last_test; test++)
                 write_entries(dir, {{in_name(test), std::regex_replace(set.at(in_name(test)), std::regex(newline),
                                                                        other_ending)}});
         },
         {std::string("every input file ends its lines with ") +
          (platform == Platform::Linux ? "CR LF" : "LF") +
          ": where git converted them, add the .gitattributes line '.* -text' (or set core.autocrlf=false) and "
          "check them out again; a set the " +
          (platform == Platform::Linux ? "Windows program wrote checks with --platform=windows"
                                       : "Linux program wrote checks with --platform=linux")}},
        {"a leading zero", write(in, with_row(2, "0" + rows[1])), {pair_at("\"0" + rows[1] + "\"")}},
        {"a sign", write(in, with_row(2, "+" + rows[1])), {pair_at("\"+" + rows[1] + "\"")}},
        {"two spaces", write(in, with_row(2, std::regex_replace(rows[1], std::regex(" "), "  "))),
         {pair_at("\"" + std::regex_replace(rows[1], std::regex(" "), "  ") + "\"")}},
        {"a trailing space", write(in, with_row(2, rows[1] + " ")), {pair_at("\"" + rows[1] + " \"")}},
        {"a tab, a C escape with the digits after it plain", write(in, with_row(2, "12\t132")),
         {pair_at("\"12\\t132\"")}},
        {"another control byte, and the hex digit after it escaped too", write(in, with_row(2, "3\x01" "6")),
         {pair_at("\"3\\x01\\x36\"")}},
        {"a NUL byte", write(in, with_row(2, std::string("3 6\0", 4))), {pair_at("\"3 6\\0\"")}},
        {"a past 20", write(in, with_row(2, "21 42")), {at + "2: expected a from 1 to 20, found \"21 42\""}},
        {"b not a multiple of a", write(in, with_row(2, "3 7")),
         {at + "2: expected b a multiple of 3 from 3 to 150, found \"3 7\""}},
        {"b past 50 times a", write(in, with_row(2, "3 153")),
         {at + "2: expected b a multiple of 3 from 3 to 150, found \"3 153\""}},
        {"b with more digits than a run writes", write(in, with_row(2, "7 20300")),
         {at + "2: expected b a multiple of 7 from 7 to 350, found \"7 20300\""}},
        {"a too long for any number", write(in, with_row(2, "123456789012 3")),
         {at + "2: expected a from 1 to 20, found \"123456789012 3\""}},
        {"b of 0", write(in, with_row(2, "3 0")), {at + "2: expected b a multiple of 3 from 3 to 150, found \"3 0\""}},
        {"a count past 100", write(in, with_row(1, "101")), {count_wanted + "\"101\""}},
        {"a byte-order mark", write(in, "\xEF\xBB\xBF" + whole), {in + ": the file starts with a UTF-8 byte-order mark"}},
        {"UTF-16 text", write(in, utf16(whole)),
         {in + ": the file is UTF-16 text (it starts with the bytes FF FE); the program writes ASCII"}},
        {"a file cut inside a pair", write(in, cut_inside_pair),
         {at + std::to_string(n + 1) + ": the file ends inside this line, with no line ending"}},
        {"a last line cut after its CR", write(in, whole.substr(0, whole.size() - 1) + (newline.size() == 1 ? "\r" : "")),
         {at + std::to_string(n + 1) + ": the file ends inside this line, with no line ending"}},
        {"an empty input file", write(in, ""), {at + "1: expected the count of pairs, the file is empty"}},
        {"a huge input file, read no further than a valid one can go",
         [&](const fs::path &dir) { fs::resize_file(dir / in, std::uintmax_t{64} << 30); },
         {at + std::to_string(n + 2) + ": the count says " + std::to_string(n) + " pairs, the file goes on after them"}},
        {"a directory in place of the input file",
         [&](const fs::path &dir) {
             fs::remove(dir / in);
             fs::create_directory(dir / in);
         },
         {in + ": a directory, not a regular file"}},
        {"a FIFO in place of the input file",
         [&](const fs::path &dir) {
             fs::remove(dir / in);
             ASSERT_EQ(mkfifo((dir / in).c_str(), 0644), 0);
         },
         {in + ": a FIFO, not a regular file"}},
        {"a device in place of the input file",
         [&](const fs::path &dir) {
             fs::remove(dir / in);
             fs::create_symlink("/dev/zero", dir / in);
         },
         {in + ": a device, not a regular file"}},
        {"no input file, and the answer judged by its form alone", [&](const fs::path &dir) { fs::remove(dir / in); },
         {in + ": No such file or directory"}},
        {"no answer file", [&](const fs::path &dir) { fs::remove(dir / out); }, {out + ": No such file or directory"}},
        {"an answer with a line ending", write(out, answer + newline),
         {out + ": expected the answer of " + in + ", " + answer + ", alone, found \"" + answer +
          (platform == Platform::Linux ? "\\n\"" : "\\r\\n\"")}},
        {"a wrong answer", write(out, std::to_string(std::stoi(answer) + 1)),
         {out + ": holds " + std::to_string(std::stoi(answer) + 1) + ", the answer of " + in + " is " + answer}},
        {"a damaged input file and an answer that is not a number", both(write(in, ""), write(out, "x")),
         {at + "1: expected the count of pairs, the file is empty",
          out + ": expected an answer from 0 to 100 alone, found \"x\""}},
        {"a damaged input file and an answer past 100", both(write(in, ""), write(out, "101")),
         {at + "1: expected the count of pairs, the file is empty",
          out + ": expected an answer from 0 to 100 alone, found \"101\""}},
        {"an answer longer than any", write(out, "1000"), {out + ": holds \"1000\", more than an answer can be"}},
        {"an answer that goes on past what is read", write(out, "12345"),
         {out + ": holds \"1234\"..., more than an answer can be"}},
        {"no set at all",
         [&](const fs::path &dir) {
             for (const std::string &name : all_files())
                 fs::remove(dir / name);
         },
         {"no set here: none of .15.in to .35.out exists"}},
        // Half a set is a set with faults, not none.
        {"every answer file removed",
         [&](const fs::path &dir) {
             for (int N = first_test; N <= last_test; N++)
                 fs::remove(dir / out_name(N));
         },
         [] {
             std::vector<std::string> missing;
             for (int N = first_test; N <= last_test; N++)
                 missing.push_back(out_name(N) + ": No such file or directory");
             return missing;
         }()},
        {"a damaged input file and a number for its answer", both(write(in, ""), write(out, "99")),
         {at + "1: expected the count of pairs, the file is empty"}},
        {"a hand-edited, valid test", write(in, with_row(2, edited_pair)), {}},
        {"a hand-edited, valid test, checked against its seed",
         write(in, with_row(2, edited_pair)),
         {at + "2: seed 777 writes \"" + rows[1] + "\" there, the file has \"" + edited_pair + "\""},
         {"--check", "--seed", "777"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        c.damage(dir.path);
        const Entries before = entries(dir.path);
        const Outcome result = run(dir.path, c.arguments);
        // A fault not of one file (no set, another platform's line endings)
        // fails every test, and leaves no input for the bounds.
        std::string faults;
        // Tests whose files break their form, and whole ones that are not the seed's.
        std::set<int> faulty, inputs_failed, not_the_seeds;
        for (const std::string &fault : c.faults) {
            faults.append("ratiogen: ").append(fault).append(newline);
            const bool by_seed = fault.find(": seed ") != std::string::npos;
            for (int test = first_test; test <= last_test; test++) {
                const bool all = fault[0] != '.', input = fault.rfind(in_name(test) + ":", 0) == 0;
                if (all || input || fault.rfind(out_name(test) + ":", 0) == 0)
                    (by_seed ? not_the_seeds : faulty).insert(test);
                if ((all || input) && !by_seed)
                    inputs_failed.insert(test);
            }
        }
        std::set<int> failed = faulty;
        failed.insert(not_the_seeds.begin(), not_the_seeds.end());
        EXPECT_EQ(result.err, faults);
        EXPECT_EQ(result.status, failed.empty() ? 0 : 1);
        EXPECT_EQ(entries(dir.path), before);
        // A fault not of one file is the whole report: no table, bounds or seed follow.
        if (failed.size() == 21 && c.faults.size() == 1 && c.faults[0][0] != '.') {
            EXPECT_EQ(result.out, "");
            continue;
        }
        // The table: the model's row for each test that passes, FAILED for the others.
        std::string table = "test lines answer multiplier result" + newline;
        for (int test = first_test; test <= last_test; test++)
            table += failed.count(test) ? std::to_string(test).append(" [^\r\n]* FAILED").append(newline)
                                        : regex_literal(check_row(test, lines_of(before.at(in_name(test)))));
        // With a seed, the line counts its tests and names the others, then
        // the faulty ones (single tests in this table).
        std::string seed_line = c.arguments.size() > 1 ? "seed: " + c.arguments.back() : seed_not_found;
        const auto listed = [](const std::set<int> &tests) { return ranges({tests.begin(), tests.end()}); };
        if (c.arguments.size() > 1 && !failed.empty())
            seed_line += " for " + std::to_string(21 - failed.size()) + " of 21 tests (" +
                         (not_the_seeds.empty() ? "" : "not " + listed(not_the_seeds)) +
                         (!not_the_seeds.empty() && !faulty.empty() ? "; " : "") +
                         (faulty.empty() ? "" : listed(faulty) + " faulty") + ")";
        table +=
            "21 tests checked: " + (failed.empty() ? "all ok" : std::to_string(failed.size()) + " FAILED");
        table += newline;
        table += regex_literal(bounds_line(before.count(in) ? before : set, inputs_failed));
        table += regex_literal(seed_line + newline);
        EXPECT_TRUE(std::regex_match(result.out, std::regex(table))) << result.out;
    }
}

// A check against a seed that did not make the set: the bounds and inputs
// are the files' still, and the seed line says how many tests are that
// seed's, naming the others.
// Quiet, a check, a package check and an export print what they print but
// the table: the lines under it, and the faults on standard error.
TEST(Check, QuietLeavesOutTheTable) {
    const TempDir dir;
    Entries set = files_from_seed(777);
    set[out_name(20)] = "0";
    write_entries(dir.path, set);
    const auto table_left_out = [](const std::string &report, const std::string &heading) {
        std::istringstream lines(report);
        std::string kept, line;
        bool in_table = false;
        while (std::getline(lines, line)) {
            in_table = in_table || line.rfind(heading, 0) == 0;
            const bool row = in_table && (line.rfind(heading, 0) == 0 || std::isdigit(line[0]) != 0) &&
                             line.find(" tests ") == std::string::npos;
            if (!row)
                kept += line + "\n";
        }
        return kept;
    };
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--check"}, "test lines"},
        {{"--check", "--seed", "777"}, "test lines"},
        {{"--export=icpc", "pkg"}, "test lines"},
    };
    for (const auto &[arguments, heading] : cases) {
        SCOPED_TRACE(arguments.front());
        const Outcome whole = run(dir.path, arguments);
        std::vector<std::string> quiet_arguments = arguments;
        quiet_arguments.push_back("--quiet");
        const Outcome quiet = run(dir.path, quiet_arguments);
        EXPECT_EQ(quiet.status, whole.status);
        EXPECT_EQ(quiet.err, whole.err);
        EXPECT_EQ(quiet.out, table_left_out(whole.out, heading));
        EXPECT_NE(quiet.out.find(" FAILED"), std::string::npos) << quiet.out;
    }
    set[out_name(20)] = files_from_seed(777).at(out_name(20));
    write_entries(dir.path, set);
    ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg"}).status, 0);
    write_entries(dir.path / "pkg" / "data" / "secret", {{"20.ans", "9\n"}});
    const Outcome whole = run(dir.path, {"--check=icpc", "pkg"});
    const Outcome quiet = run(dir.path, {"-q", "--check=icpc", "pkg"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, whole.err);
    EXPECT_EQ(quiet.out, table_left_out(whole.out, "test      lines"));
    EXPECT_NE(quiet.out.find("21 tests the judge will import: 1 FAILED"), std::string::npos) << quiet.out;
}

TEST(Check, AgainstAnotherSeedSaysHowManyAreIts) {
    const Entries set = files_from_seed(778), other = files_from_seed(777);
    std::vector<int> not_its;
    for (int N = first_test; N <= last_test; N++)
        if (set.at(in_name(N)) != other.at(in_name(N)) || set.at(out_name(N)) != other.at(out_name(N)))
            not_its.push_back(N);
    ASSERT_FALSE(not_its.empty());
    const int its = last_test - first_test + 1 - static_cast<int>(not_its.size());
    const TempDir dir;
    write_entries(dir.path, set);
    const Outcome result = run(dir.path, {"--check", "--seed", "777"});
    EXPECT_EQ(result.status, 1);
    const std::string last = bounds_line(set) + same_input_line(set) + "seed: 777 for " +
                             (its == 0 ? std::string("none") : std::to_string(its)) + " of 21 tests (not " +
                             ranges(not_its) + ")" + newline;
    EXPECT_TRUE(result.out.size() > last.size() && result.out.substr(result.out.size() - last.size()) == last)
        << result.out;

    // A run's own set, checked against another seed: the seed its files'
    // times find is named too.
    const TempDir fresh;
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(run(fresh.path).status, 0);
    const std::time_t after = std::time(nullptr);
    std::optional<unsigned> made;
    for (std::time_t second = before; second <= after; second++)
        if (files_from_seed(static_cast<unsigned>(second)) == entries(fresh.path))
            made = static_cast<unsigned>(second);
    ASSERT_TRUE(made);
    const Outcome against = run(fresh.path, {"--check", "--seed", "777"});
    EXPECT_EQ(against.status, 1);
    const std::string named = "; the files are seed " + std::to_string(*made) + "'s" + newline;
    EXPECT_TRUE(against.out.size() > named.size() &&
                against.out.substr(against.out.size() - named.size()) == named)
        << against.out;
}

// A check takes its turn as a run does: it waits for a run writing the set,
// says so, and then checks the whole set.
TEST(Check, WaitsForARunWritingThere) {
    const TempDir dir;
    const std::unique_ptr<Process> writer = stopped_run(dir.path, 5);
    Process check(with_arguments({"--check", "--seed", "5"}), dir.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(check.running()) << "it did not wait";
    writer->signal(SIGCONT);
    expect_silent_success(writer->wait());
    const Outcome checked = check.wait();
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "ratiogen: waiting for a run in this directory" + newline);
    EXPECT_EQ(checked.out, check_report(files_from_seed(5), "seed: 5"));
}

// A check or an export that cannot open the first test's file to lock the set
// says so, as where the system refuses the lock, and reports the file.
TEST(FailingLock, AnUnopenableFirstTestIsSaid) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root, to run as another user";
    const SharedProgram program;
    const TempDir dir;
    fs::permissions(dir.path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    write_entries(dir.path, files_from_seed(3));
    ASSERT_EQ(chmod((dir.path / in_name(first_test)).c_str(), 0), 0);
    Launch how;
    how.user = user_id("nobody");
    const Outcome result =
        Process(with_arguments({"--export=icpc", "pkg"}, program.command), dir.path, how).wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ratiogen: cannot lock this directory: " + in_name(first_test) +
                              ": Permission denied; a run here at the same "
                              "time could change the files while they are read" +
                              newline + "ratiogen: " + in_name(first_test) + ": Permission denied" + newline);
}

// Where the file system refuses every lock, a run says once that it cannot
// take its turn, and writes its set all the same; a check says so too, and
// its verdict stands.
TEST(FailingLock, WarnsOnceAndGoesOn) {
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    const std::string unlocked = "ratiogen: cannot lock this directory (No locks available); ";
    const std::string warning =
        unlocked + "a run here at the same time would mix its files with these" + newline;
    const TempDir backing;
    Outcome written, checked;
    {
        const FaultyMount mount(backing.path, "", "lock");
        written = run(mount.point.path, {"--seed", "3"});
        checked = run(mount.point.path, {"--check", "--seed", "3"});
    }
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, warning);
    EXPECT_EQ(entries(backing.path), files_from_seed(3));
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err,
              unlocked + "a run here at the same time could change the files while they are read" + newline);
    EXPECT_EQ(checked.out, check_report(files_from_seed(3), "seed: 3"));
}

// A check without a seed finds it among the seconds the files were written
// in: a set of one run is that run's, edits after it are told apart from the
// files of an earlier run, and a set two runs left mixed fails. Each set is
// laid out as runs leave them: the files of the seed of second T, written at T.
TEST(Check, FindsTheSeedFromTheFilesTimes) {
    const std::time_t now = std::time(nullptr);
    const Entries newest = files_from_seed(static_cast<unsigned>(now));
    // Tests 18 to 35 of an older set, of no pairs where the newest set's are
    // too, would be the newest run's: the older sets here have none such.
    const auto empty_tests = [&](unsigned seed) {
        const Entries files = files_from_seed(seed);
        int of_its_own = 0;
        for (int N = 18; N <= last_test; N++) {
            const bool empty = files.at(in_name(N)) == input_file({});
            if (empty && newest.at(in_name(N)) == input_file({}))
                return -1;
            of_its_own += empty ? 1 : 0;
        }
        return of_its_own;
    };
    // An earlier run's set with a test of no pairs, which is that run's
    // beside its tests with pairs; and a set made with a seed.
    std::time_t earlier = now - 600;
    while (empty_tests(static_cast<unsigned>(earlier)) < 1)
        earlier--;
    unsigned seeded = 777;
    while (empty_tests(seeded) < 0)
        seeded++;
    const auto seed_of = [](std::time_t second) { return static_cast<unsigned>(second); };
    const std::vector<std::string> first_three = {in_name(15),  out_name(15), in_name(16),
                                                  out_name(16), in_name(17),  out_name(17)};
    const auto run_at = [](unsigned seed, std::time_t when,
                           const std::vector<std::string> &names = all_files()) {
        return [=](const fs::path &dir) {
            const Entries files = files_from_seed(seed);
            for (const std::string &name : names)
                write_entries(dir, {{name, files.at(name)}});
            set_times(dir, names, when);
        };
    };
    // A valid edit of a test with pairs: its first pair, another a with the same multiplier.
    // Not of test 15: made into one of no pairs as the newest file, test 15 is
    // what a run stopped after it leaves, for any second whose seed draws it so.
    int edited = first_test + 1;
    while (lines_of(newest.at(in_name(edited))).empty())
        edited++;
    Lines lines = lines_of(newest.at(in_name(edited)));
    lines.front() = {lines.front().first % 20 + 1,
                     lines.front().second / lines.front().first * (lines.front().first % 20 + 1)};
    struct Case {
        std::string what;
        std::vector<std::function<void(const fs::path &)>> steps;
        std::string seed_line, err;
    };
    const std::string tests_of_now = "tests 15-17 are seed " + std::to_string(now) + "'s, ";
    const std::vector<Case> cases = {
        {"one run's set", {run_at(seed_of(now), now)}, "seed: " + std::to_string(now), ""},
        {"a test edited by hand",
         {run_at(seed_of(now), now),
          [&](const fs::path &dir) {
              write_entries(dir, {{in_name(edited), input_file(lines)}});
          }},
         "seed: " + std::to_string(now) + " for 20 of 21 tests (not " + std::to_string(edited) + ")",
         ""},
        {"a test edited into one of no pairs",
         {run_at(seed_of(now), now),
          [&](const fs::path &dir) {
              write_entries(dir, {{in_name(edited), input_file({})}, {out_name(edited), "0"}});
          }},
         "seed: " + std::to_string(now) + " for 20 of 21 tests (not " + std::to_string(edited) + ")",
         ""},
        {"times that point at no seed", {run_at(seed_of(now), 1000000000)}, seed_not_found, ""},
        {"a run stopped after its third test, over one without a seed that has a test of no pairs",
         {run_at(seed_of(earlier), earlier), run_at(seed_of(now), now, first_three)},
         "seed: " + std::to_string(now) + " for 3 of 21 tests",
         "ratiogen: the set mixes 2 runs: " + tests_of_now + "18-35 seed " + std::to_string(earlier) +
             "'s; run ratiogen again"},
        {"a run stopped after its third test, over one with a seed",
         {run_at(seeded, earlier), run_at(seed_of(now), now, first_three)},
         "seed: " + std::to_string(now) + " for 3 of 21 tests",
         "ratiogen: the set mixes 2 runs: " + tests_of_now + "18-35 an older run's; run ratiogen again"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        for (const auto &step : c.steps)
            step(dir.path);
        const Entries before = entries(dir.path);
        const Outcome result = run(dir.path, {"--check"});
        const bool mixed = !c.err.empty();
        EXPECT_EQ(result.status, mixed ? 1 : 0);
        EXPECT_EQ(result.err, mixed ? c.err + newline : "");
        if (mixed) {
            EXPECT_TRUE(std::regex_search(result.out, std::regex("\n18 [^\r\n]* FAILED\r?\n"))) << result.out;
            EXPECT_TRUE(std::regex_search(result.out, std::regex("\n17 [^\r\n]* ok\r?\n"))) << result.out;
            EXPECT_TRUE(
                std::regex_search(result.out, std::regex(regex_literal(c.seed_line + newline) + "$")));
        } else {
            EXPECT_EQ(result.out, check_report(before, c.seed_line));
        }
        EXPECT_EQ(entries(dir.path), before);
    }
}

// What a run with arguments leaves when it is killed just before it opens
// .18.in, over what dir holds: tests 15 to 17 its own, the rest as they were.
// A Linux program is killed so (strace, where it is installed); the Windows
// program, whose files Wine's server opens, runs whole beside dir and its
// first three tests are moved over, with their times. Returns the seed the run
// drew.
unsigned killed_before_test_18(const fs::path &dir, const std::vector<std::string> &arguments) {
    const std::vector<std::string> first_three = {in_name(15),  out_name(15), in_name(16),
                                                  out_name(16), in_name(17),  out_name(17)};
    Outcome result;
    if (platform == Platform::Linux && on_path("strace")) {
        Launch how;
        how.launcher = under_strace({"-o", "/dev/null", "-P", in_name(18), "-e", "trace=openat,open", "-e",
                                     "inject=openat,open:signal=KILL:when=1"});
        result = Process(with_arguments(arguments), dir, how).wait();
        EXPECT_EQ(result.status, 128 + SIGKILL) << result.err;
    } else {
        const fs::path beside = dir.parent_path() / (dir.filename().string() + ".whole");
        fs::create_directory(beside);
        result = run(beside, arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        for (const std::string &name : first_three)
            fs::rename(beside / name, dir / name);
        fs::remove_all(beside);
    }
    // The seed: the one given, or the second the run drew from.
    for (std::time_t second = result.started - 1; second <= result.ended + 1; second++) {
        const auto seed = static_cast<unsigned>(arguments.empty() ? second : std::stoul(arguments.back()));
        const Entries drawn = files_from_seed(seed);
        if (std::all_of(first_three.begin(), first_three.end(),
                        [&](const std::string &name) { return read_file(dir / name) == drawn.at(name); }))
            return seed;
    }
    ADD_FAILURE() << "the killed run's tests are no seed's";
    return 0;
}

// Sets made as users make them, by runs killed over older sets: the set's run
// is the one whose files are newest, and a test older than every file of it
// is an older run's, whatever its seed, so the set is mixed and fails; tests
// 15 on of no seed found, newer than the run and written as a run writes,
// are a stopped run's, and fail too.
TEST(Check, TellsTheSetsRunByItsFilesTimes) {
    const auto at = [](const std::string &names, unsigned seed) {
        return names + " seed " + std::to_string(seed) + "'s";
    };
    struct Case {
        std::string what;
        std::function<std::optional<unsigned>(const fs::path &)> lay; // the older set, and its seed
        std::vector<std::string> killed;                              // the killed run's arguments
        bool older_found = false; // whether the check finds the older set's seed from the times
    };
    const auto program_run = [](const std::vector<std::string> &arguments) {
        return [=](const fs::path &dir) -> std::optional<unsigned> {
            const Outcome made = run(dir, arguments);
            EXPECT_EQ(made.status, 0) << made.err;
            if (!arguments.empty())
                return static_cast<unsigned>(std::stoul(arguments.back()));
            for (std::time_t second = made.started; second <= made.ended; second++)
                if (files_from_seed(static_cast<unsigned>(second)) == entries(dir))
                    return static_cast<unsigned>(second);
            ADD_FAILURE() << "the run's set is no seed's of its seconds";
            return std::nullopt;
        };
    };
    const unsigned ahead = static_cast<unsigned>(std::time(nullptr)) + 1;
    const std::vector<Case> cases = {
        {"a run killed over a set made with --seed in the same second", program_run({"--seed", "777"}), {}},
        {"a run killed over a copy whose times are a second old",
         [](const fs::path &dir) -> std::optional<unsigned> {
             write_entries(dir, files_from_seed(778));
             set_times(dir, all_files(), std::time(nullptr) - 1);
             return std::nullopt;
         },
         {}},
        {"a run killed over the set of the next second, made just before",
         program_run({"--seed", std::to_string(ahead)}),
         {},
         true},
        {"a run with --seed killed over a plain run's set", program_run({}), {"--seed", "777"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int tries = 0; tries < 3; tries++) {
            const TempDir parent;
            const fs::path dir = parent.path / "set";
            fs::create_directory(dir);
            std::optional<unsigned> older = c.lay(dir);
            const unsigned killed = killed_before_test_18(dir, c.killed);
            if (older && *older == killed)
                continue; // the second went on into the older set's own: both are one seed's
            const Outcome result = run(dir, {"--check"});
            if (!c.killed.empty()) {
                // The run with a seed is found from no time: its tests are newer than the set's, and
                // written from 15 on in a run's order, a stopped run's.
                ASSERT_TRUE(older);
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.err, "ratiogen: the set mixes 2 runs: " + at("tests 18-35 are", *older) +
                                          ", 15-17 a stopped run's; run ratiogen again" + newline);
                EXPECT_TRUE(
                    std::regex_search(result.out, std::regex("\n17 [^\r\n]* FAILED\r?\n18 [^\r\n]* ok")))
                    << result.out;
                EXPECT_TRUE(std::regex_search(
                    result.out, std::regex(regex_literal("seed: " + std::to_string(*older) +
                                                         " for 18 of 21 tests (not 15-17)" + newline) +
                                           "$")))
                    << result.out;
            } else {
                EXPECT_EQ(result.status, 1);
                const bool named = older && c.older_found;
                EXPECT_EQ(result.err, "ratiogen: the set mixes 2 runs: " + at("tests 15-17 are", killed) +
                                          ", " + (named ? at("18-35", *older) : "18-35 an older run's") +
                                          "; run ratiogen again" + newline);
                EXPECT_TRUE(std::regex_search(result.out, std::regex("\n18 [^\r\n]* FAILED\r?\n")))
                    << result.out;
                EXPECT_TRUE(
                    std::regex_search(result.out, std::regex(regex_literal("seed: " + std::to_string(killed) +
                                                                           " for 3 of 21 tests" + newline) +
                                                             "$")))
                    << result.out;
            }
            break;
        }
    }
}

// A hand edit after a run passes and is named; a set whose 42 files have 42
// times, days apart, as a copy that keeps some times leaves it, still finds
// its seed and nothing wrong.
TEST(Check, NamesTheTestsEditedAfterTheRun) {
    const TempDir dir;
    const Outcome made = run(dir.path);
    ASSERT_EQ(made.status, 0) << made.err;
    unsigned seed = static_cast<unsigned>(made.started);
    while (files_from_seed(seed) != entries(dir.path) && seed <= made.ended)
        seed++;
    write_entries(dir.path, {{in_name(20), input_file({{1, 1}})}, {out_name(20), "1"}});
    const Outcome edited = run(dir.path, {"--check"});
    EXPECT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(edited.err, "");
    EXPECT_EQ(edited.out, check_report(entries(dir.path),
                                       "seed: " + std::to_string(seed) + " for 20 of 21 tests (not 20)"));
    // A broken test is named too, so that the tests counted and named are the set.
    const std::string last_line = std::to_string(seed) + " for 19 of 21 tests (not 20; 19 faulty)" + newline;
    write_entries(dir.path, {{out_name(19), "x"}});
    const Outcome broken = run(dir.path, {"--check"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.out.size() > last_line.size() &&
                broken.out.substr(broken.out.size() - last_line.size()) == last_line)
        << broken.out;

    const TempDir spread;
    const Entries set = files_from_seed(seed);
    write_entries(spread.path, set);
    const std::vector<std::string> names = all_files();
    for (size_t k = 0; k < names.size(); k++)
        set_times(spread.path, {names[k]},
                  static_cast<std::time_t>(seed) + static_cast<std::time_t>(k) * 86400);
    const Outcome checked = run(spread.path, {"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(checked.out, check_report(set, "seed: " + std::to_string(seed)));
}

// --cover writes the first seed's set, from the one given on, that reaches
// every bound with no two inputs alike, and says which; a plain check of it
// finds that seed from the files' times.
TEST(Check, ACoverSetReachesEveryBoundAndIsFound) {
    const auto covers = [](const Entries &set) {
        return bounds_line(set) == "bounds: all reached" + newline && same_input_line(set).empty();
    };
    for (const unsigned start : {2026u, 4294967200u}) {
        SCOPED_TRACE(start);
        unsigned expected = start;
        while (!covers(files_from_seed(expected)))
            expected++;
        const TempDir dir;
        const Outcome made = run(dir.path, {"--cover", "--seed", std::to_string(start)});
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.err, "");
        EXPECT_EQ(made.out, "seed: " + std::to_string(expected) + newline);
        EXPECT_EQ(entries(dir.path), files_from_seed(expected));
    }
    const TempDir dir;
    const Outcome made = run(dir.path, {"--cover"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string seed_line = made.out.substr(0, made.out.size() - newline.size());
    const unsigned seed = static_cast<unsigned>(std::stoul(seed_line.substr(6)));
    EXPECT_TRUE(covers(files_from_seed(seed)));
    EXPECT_LE(made.started, static_cast<std::time_t>(seed));
    const Outcome checked = run(dir.path, {"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, check_report(files_from_seed(seed), seed_line));
}

// The bounds of the draws: a set made to reach them all says so, and one
// that misses some names each one missed, in order.
TEST(Check, NamesTheBoundsNoTestReaches) {
    Entries none_reached;
    for (int N = first_test; N <= last_test; N++) {
        none_reached[in_name(N)] = input_file({{2, 4}, {3, 6}});
        none_reached[out_name(N)] = "2";
    }
    Lines edges(100, {1, 50});
    edges.back() = {20, 20};
    Entries but_an_empty_test = none_reached;
    but_an_empty_test[in_name(15)] = input_file(edges);
    but_an_empty_test[out_name(15)] = "99";
    Entries all_reached = but_an_empty_test;
    all_reached[in_name(16)] = input_file({});
    all_reached[out_name(16)] = "0";
    for (const auto &[set, line] :
         {std::pair{all_reached, "bounds: all reached"},
          std::pair{but_an_empty_test, "bounds not reached: n=0"},
          std::pair{none_reached, "bounds not reached: n=0, n=100, a=1, a=20, k=1, k=50"}}) {
        SCOPED_TRACE(line);
        const TempDir dir;
        write_entries(dir.path, set);
        const Outcome result = run(dir.path, {"--check"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(bounds_line(set), line + newline);
        EXPECT_EQ(result.out, check_report(set, seed_not_found));
    }
}

// Tests whose inputs are the same are named, in groups, and pass: the seed
// drew them, and a judge's tools only warn of them.
TEST(Check, NamesTestsWithTheSameInput) {
    unsigned seed = 1;
    while (same_input_line(files_from_seed(seed)).empty())
        seed++;
    if (platform == Platform::Linux) {
        EXPECT_EQ(seed, 43u);
    }
    const TempDir dir;
    write_entries(dir.path, files_from_seed(seed));
    const Outcome drawn = run(dir.path, {"--check", "--seed", std::to_string(seed)});
    EXPECT_EQ(drawn.status, 0);
    EXPECT_EQ(drawn.out, check_report(files_from_seed(seed), "seed: " + std::to_string(seed)));
    EXPECT_NE(drawn.out.find(same_input_line(files_from_seed(seed))), std::string::npos);

    Entries copied = files_from_seed(777);
    for (const auto &[from, to] : {std::pair{16, 21}, {16, 27}, {18, 30}}) {
        copied[in_name(to)] = copied.at(in_name(from));
        copied[out_name(to)] = copied.at(out_name(from));
    }
    ASSERT_EQ(same_input_line(copied), "same input: tests 16, 21 and 27; tests 18 and 30" + newline);
    write_entries(dir.path, copied);
    const Outcome made = run(dir.path, {"--check", "--seed", "777"});
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.out.find(same_input_line(copied)), std::string::npos) << made.out;
}

// The input files of the tests an export numbered from first writes: those
// the record and the judge's line name as this set's.
std::set<std::string> exported_inputs(const std::string &format, int first) {
    std::set<std::string> inputs;
    for (int number = first; number < first + last_test - first_test + 1; number++)
        inputs.insert(test_path(format, true, number));
    return inputs;
}

// Checks a package an export left: exactly the set's tests numbered from
// first, the setter's files as they were, the metadata file (the program's,
// as the model's pattern has it, where the setter has none), and the record
// listing every file of the program's. Returns the metadata file's text.
std::string expect_package(const fs::path &package, const Entries &set, const std::string &format, int first,
                           const std::string &seed, const Entries &setters = {}) {
    const Entries found = tree(package);
    Entries expected = exported(set, format, first);
    std::set<std::string> listed;
    for (const auto &file : expected)
        listed.insert(file.first);
    const std::string metadata = metadata_name(format);
    std::string text = found.count(metadata) ? found.at(metadata) : "(none)";
    if (setters.count(metadata) == 0) {
        listed.insert(metadata);
        EXPECT_TRUE(
            std::regex_match(text, std::regex(metadata_pattern(format, package.filename().string(), first))))
            << text;
        expected[metadata] = text;
    }
    expected.insert(setters.begin(), setters.end());
    expected[record_name] = found.count(record_name) ? found.at(record_name) : "(none)";
    EXPECT_EQ(found, expected);
    expect_record(package, format, first, seed, listed);
    return text;
}

// What an export into dir (as typed) in the top folder says on standard
// output after the check's report, and on standard error, as the model
// reads the package it left.
void expect_export_said(const Outcome &result, const fs::path &top, const std::string &dir,
                        const std::string &format, int first, const std::string &report, bool new_metadata) {
    const JudgeImport import =
        judge_import(tree(top / dir), dir, format, exported_inputs(format, first), first);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, report + written_line(dir, format, new_metadata) + import.line);
    EXPECT_EQ(result.err, import.notes);
}

// A set exported into a judge's layout: a check first, as --check makes it,
// then exactly the layout's 42 files, byte for byte what the model derives
// from the set, the metadata file, the record, where they went and what the
// judge will import.
TEST(Export, WritesTheCheckedSetInEachLayout) {
    const Entries set = files_from_seed(777);
    const std::string report = check_report(set, "seed: 777");
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const TempDir dir;
        write_entries(dir.path, set);
        // Options may follow the directory, whose name may hold any character.
        const std::string package = "the package \u00fc";
        const int first = default_first(format);
        const Outcome result = run(dir.path, {"--export=" + format, package, "-s", "777"});
        expect_export_said(result, dir.path, package, format, first, report, true);
        const std::string metadata = expect_package(dir.path / package, set, format, first, "777");
        // Made as a run makes its files, not with a temporary file's own mode.
        const mode_t mask = umask(0);
        umask(mask);
        struct stat status {};
        ASSERT_EQ(stat((dir.path / package / exported(set, format).begin()->first).c_str(), &status), 0);
        if (platform == Platform::Linux) {
            EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
        }
        // Again into the same package: the metadata file stays as it is.
        const Outcome again = run(dir.path, {"--export=" + format, package, "-s", "777"});
        expect_export_said(again, dir.path, package, format, first, report, false);
        EXPECT_EQ(expect_package(dir.path / package, set, format, first, "777"), metadata);

        // Numbered from the judge's first number on; a name that YAML would
        // read as a boolean and a number, and that XML must escape.
        const std::string named = "on & 0012";
        const int lowest = lowest_first(format);
        const Outcome from_first =
            run(dir.path, {"--export=" + format, named, "--first=" + std::to_string(lowest), "-s", "777"});
        expect_export_said(from_first, dir.path, named, format, lowest, report, true);
        EXPECT_EQ(from_first.err, "");
        expect_package(dir.path / named, set, format, lowest, "777");
    }
}

// One export replaces the last one whole, whatever either numbered or laid
// out: the package then holds exactly the new tests, the record and a true
// count, and the earlier export's folders that the new one does not use are
// gone.
TEST(Export, ReplacesTheLastExportWhole) {
    struct Case {
        std::string before_format;
        int before_first;
        std::string format;
        int first;
    };
    const std::vector<Case> cases = {
        {"cms", 14, "cms", 0},   {"cms", 0, "cms", 79},         {"icpc", 15, "icpc", 1},
        {"icpc", 1, "icpc", 15}, {"polygon", 1, "polygon", 15}, {"polygon", 15, "polygon", 1},
        {"icpc", 15, "cms", 0},  {"cms", 14, "polygon", 1},     {"polygon", 1, "icpc", 1},
    };
    const Entries older = files_from_seed(778), set = files_from_seed(777);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before_format + " from " + std::to_string(c.before_first) + ", then " + c.format +
                     " from " + std::to_string(c.first));
        const TempDir dir;
        write_entries(dir.path, older);
        const Outcome before =
            run(dir.path, {"-e", c.before_format, "pkg", "--first=" + std::to_string(c.before_first)});
        ASSERT_EQ(before.status, 0) << before.err;
        write_entries(dir.path, set);
        const Outcome after =
            run(dir.path, {"-e", c.format, "pkg", "--first=" + std::to_string(c.first), "-s", "777"});
        const bool same_layout = c.format == c.before_format;
        expect_export_said(after, dir.path, "pkg", c.format, c.first, check_report(set, "seed: 777"),
                           !same_layout);
        expect_package(dir.path / "pkg", set, c.format, c.first, "777");
        if (!same_layout) {
            const std::string folder = fs::path(test_path(c.before_format, true, 1)).begin()->string();
            EXPECT_FALSE(fs::exists(dir.path / "pkg" / folder)) << folder << " is left";
        }
    }
}

// A file of the setter's at a name the export writes, or an exported file
// changed since, is never replaced: the export refuses, naming it and the
// way out, and leaves the package byte for byte as it was; a changed test
// that the export does not write again is kept whole and named. Tests at
// other numbers are kept, and the judge's line names them.
TEST(Export, NeverReplacesTheSettersFiles) {
    const Entries set = files_from_seed(777), older = files_from_seed(778);
    struct Case {
        const char *what;
        std::string format;
        Entries package; // as the setter left it before the export
        int first;
        std::string refusal; // the last line on standard error, "" where the export goes through
    };
    Entries short_count = {{"task.yaml", "name: \"p\"\nn_input: 10\n"}};
    Entries enough_count = hand_made("polygon", 1, 14);
    enough_count["problem.xml"] = "<problem><test-count>35</test-count></problem>\n";
    const std::string not_recorded =
        " is not in pkg's export record (a hand-made test, or an export before 1.5.0)";
    const std::vector<Case> cases = {
        {"hand-made 01 to 14, then an export from 01", "icpc", hand_made("icpc", 1, 14), 1,
         "pkg/data/secret/14.ans" + not_recorded + ": move them, or export with other numbers (--first=15)"},
        {"hand-made 01 to 14, then an export from 15", "icpc", hand_made("icpc", 1, 14), 15, ""},
        {"a hand-made 20, then an export from 15", "icpc", hand_made("icpc", 20, 20), 15,
         "pkg/data/secret/20.ans" + not_recorded + ": move them, or export with other numbers (--first=21)"},
        {"hand-made 36 and 37 above the export", "icpc", hand_made("icpc", 36, 37), 15, ""},
        {"hand-made 01 to 14 and the setter's count of 35", "polygon", enough_count, 15, ""},
        {"the setter's task.yaml with n_input 10", "cms", short_count, 14,
         "pkg/task.yaml says n_input: 10, and this export writes tests 14 to 34: set n_input to 35 or more "
         "there"},
        {"a package of 1.4.0 with another set", "icpc", exported(older, "icpc"), 15,
         "pkg/data/secret/35.ans" + not_recorded + ": move them, or export with other numbers (--first=36)"},
        {"a package of 1.4.0 with the same set", "icpc", exported(set, "icpc"), 15, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", c.package);
        const Outcome result =
            run(dir.path, {"-e", c.format, "pkg", "--first=" + std::to_string(c.first), "-s", "777"});
        if (c.refusal.empty()) {
            expect_export_said(result, dir.path, "pkg", c.format, c.first, check_report(set, "seed: 777"),
                               c.package.count(metadata_name(c.format)) == 0);
            Entries setters = c.package;
            for (const auto &file : exported(set, c.format, c.first))
                setters.erase(file.first); // the same bytes, now the export's
            expect_package(dir.path / "pkg", set, c.format, c.first, "777", setters);
            continue;
        }
        EXPECT_EQ(result.status, 1);
        const std::string last = "ratiogen: " + c.refusal + newline;
        EXPECT_TRUE(result.err.size() >= last.size() &&
                    result.err.substr(result.err.size() - last.size()) == last)
            << result.err;
        EXPECT_EQ(tree(dir.path / "pkg"), c.package);
    }

    for (const std::string &format : formats) {
        SCOPED_TRACE(format + ": an exported test changed since");
        const TempDir dir;
        write_entries(dir.path, set);
        const int first = default_first(format);
        ASSERT_EQ(run(dir.path, {"-e", format, "pkg"}).status, 0);
        const std::string changed = test_path(format, true, first + 7);
        write_entries(dir.path / "pkg", {{changed, "1\n2 4\n"}});
        const Entries before = tree(dir.path / "pkg");
        const Outcome refused = run(dir.path, {"-e", format, "pkg"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(
            refused.err.find("ratiogen: pkg/" + changed + " was changed after the last export: move it"),
            std::string::npos)
            << refused.err;
        EXPECT_EQ(tree(dir.path / "pkg"), before);
        // Numbered so that the export does not write it again: kept whole, and named.
        const int lowest = lowest_first(format);
        const Outcome kept = run(dir.path, {"-e", format, "pkg", "--first=" + std::to_string(lowest)});
        EXPECT_EQ(kept.status, 0) << kept.err;
        EXPECT_NE(
            kept.err.find("ratiogen: note: pkg/" + changed + " was changed after the last export: kept"),
            std::string::npos)
            << kept.err;
        const std::string answer = test_path(format, false, first + 7);
        Entries setters = {{changed, "1\n2 4\n"}, {answer, before.at(answer)}};
        expect_package(dir.path / "pkg", set, format, lowest, "not found from the files' times", setters);
    }
}

// An export over an earlier one keeps whatever else the package holds: the
// setter's metadata file and notes, a file of the setter's named like a
// temporary; a temporary file that a stopped export left of a name the
// export writes goes, whatever its process number.
TEST(Export, KeepsTheRestOfThePackage) {
    const Entries set = files_from_seed(777), other = files_from_seed(778);
    const std::map<std::string, std::string> setters_metadata = {
        {"icpc", "name: mine\n"},
        {"polygon", "<problem><test-count>35</test-count></problem>\n"},
        {"cms", "n_input: 35\n"}};
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const TempDir again;
        write_entries(again.path, set);
        ASSERT_EQ(run(again.path, {"-e", format, "pkg"}).status, 0);
        write_entries(again.path, other);
        const auto temporary = [&](bool input, int number, const std::string &process) {
            const fs::path path = test_path(format, input, number);
            return (path.parent_path() / ("." + path.filename().string() + ".ratiogen-" + process + "-0"))
                .string();
        };
        const Entries setters = {{"notes.txt", "not the program's"},
                                 {".notes.ratiogen-2024-1", "the setter's too"},
                                 {metadata_name(format), setters_metadata.at(format)}};
        write_entries(again.path / "pkg", setters);
        write_entries(again.path / "pkg", {{temporary(true, 17, "2147483647"), "cut sh"},
                                           {temporary(true, 18, std::to_string(getpid())), "cut"},
                                           {temporary(false, 20, "1"), "cut"},
                                           {"." + record_name + ".ratiogen-7-0", "cut"}});
        const Outcome replaced = run(again.path, {"-e", format, "-s", "778", "--", "pkg"});
        expect_export_said(replaced, again.path, "pkg", format, default_first(format),
                           check_report(other, "seed: 778"), false);
        expect_package(again.path / "pkg", other, format, default_first(format), "778", setters);
    }
}

// What cannot be exported is named, with status 1: a set that does not check
// out (nothing is made, not even the directory), a file in the way of a
// folder or a folder in the way of a file, and a full disk at any file or a
// rename that fails, which leave the package as it was, with no file cut
// short or left under a temporary name.
TEST(Export, FailsNamingWhatStoppedIt) {
    const Entries set = files_from_seed(777);
    {
        SCOPED_TRACE("a damaged set");
        const TempDir dir;
        Entries damaged = set;
        damaged[out_name(20)] = "x";
        write_entries(dir.path, damaged);
        const Outcome result = run(dir.path, {"--export=icpc", "pkg"});
        EXPECT_EQ(result.status, 1);
        const std::string last_line = newline + "nothing written to pkg: the check found faults" + newline;
        EXPECT_TRUE(result.out.size() > last_line.size() &&
                    result.out.substr(result.out.size() - last_line.size()) == last_line)
            << result.out;
        EXPECT_EQ(result.err, "ratiogen: " + out_name(20) + ": expected the answer of " + in_name(20) + ", " +
                                  set.at(out_name(20)) + ", alone, found \"x\"" + newline);
        EXPECT_FALSE(fs::exists(dir.path / "pkg"));
    }
    // What stands in the way is named, on either platform, before anything is written.
    struct InTheWay {
        std::string format, path; // under the run's directory
        bool folder;              // a folder there, else a file
        std::string reason;
    };
    for (const InTheWay &c :
         {InTheWay{"polygon", "pkg", false, "a file, not a folder"},
          {"icpc", "pkg/data", false, "a file, not a folder"},
          {"icpc", "pkg/data/secret", false, "a file, not a folder"},
          {"icpc", "pkg/data/secret/20.ans", true, "a directory, not a regular file"},
          {"cms", "pkg/task.yaml", true, "a directory, not a regular file"},
          {"polygon", "pkg/ratiogen-export.txt", true, "a directory, not a regular file"}}) {
        SCOPED_TRACE(c.path);
        const TempDir dir;
        write_entries(dir.path, set);
        const fs::path path = dir.path / c.path;
        fs::create_directories(path.parent_path());
        if (c.folder)
            fs::create_directories(path / "inside");
        else
            write_entries(path.parent_path(), {{path.filename().string(), "a file"}});
        const Entries before = tree(dir.path);
        const Outcome result = run(dir.path, {"--export=" + c.format, "pkg"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: " + c.path + ": " + c.reason + newline);
        EXPECT_EQ(tree(dir.path), before);
    }
    {
        // A record larger than any an export writes is named so, not as cut short.
        SCOPED_TRACE("a record of 17 MiB");
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", {{record_name, std::string(17u << 20, '#')}});
        const Entries before = tree(dir.path);
        const Outcome result = run(dir.path, {"--export=icpc", "pkg"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: pkg/" + std::string(record_name) +
                                  ": too large: over 16 MiB, more than an export writes" + newline);
        EXPECT_EQ(tree(dir.path), before);
    }
    // A link that loops, given as DIR, is named with the system's reason; a
    // DIR too long for the system fails leaving no folder of it made.
    if (platform == Platform::Linux) {
        const TempDir dir;
        write_entries(dir.path, set);
        fs::create_symlink("loop", dir.path / "loop");
        const Outcome looped = run(dir.path, {"--export=icpc", "loop"});
        EXPECT_EQ(looped.status, 1);
        EXPECT_EQ(looped.err, "ratiogen: loop: Too many levels of symbolic links\n");
        std::string long_dir = "d";
        while (long_dir.size() < 4200)
            long_dir += "/" + std::string(200, 'd');
        const Outcome too_long = run(dir.path, {"--export=icpc", long_dir});
        EXPECT_EQ(too_long.status, 1);
        const std::string reason = ": File name too long\n";
        EXPECT_EQ(too_long.err.substr(too_long.err.size() - std::min(too_long.err.size(), reason.size())),
                  reason);
        fs::remove(dir.path / "loop");
        EXPECT_EQ(entries(dir.path), set) << "a folder of the long path is left";
    }
    // A link to nothing, where the setter's metadata file would be (Wine
    // shows the program no Linux link as such).
    if (platform == Platform::Linux) {
        SCOPED_TRACE("a symbolic link to nothing at task.yaml");
        const TempDir dir;
        write_entries(dir.path, set);
        fs::create_directories(dir.path / "pkg");
        fs::create_symlink("gone", dir.path / "pkg/task.yaml");
        const Outcome result = run(dir.path, {"--export=cms", "pkg"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: pkg/task.yaml: a symbolic link to nothing\n");
        EXPECT_EQ(fs::read_symlink(dir.path / "pkg/task.yaml"), "gone");
        EXPECT_EQ(tree(dir.path / "pkg"), (Entries{{"task.yaml", "(not a regular file)"}}));
    }
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    // An earlier export of another set, which a failed export leaves as it was.
    for (const auto &[file, fault, reason] : {std::tuple<std::string, std::string, std::string>{
                                                  "data/secret/15.in", "write", "No space left on device"},
                                              {"data/secret/27.ans", "write", "No space left on device"},
                                              {"data/secret/35.ans", "write", "No space left on device"},
                                              {"data/secret/22.in", "rename", "Input/output error"},
                                              {"data/secret/35.in", "rename", "Input/output error"},
                                              {"problem.yaml", "stat", "Input/output error"}}) {
        SCOPED_TRACE(std::string(fault).append(" fails at ").append(file));
        const TempDir dir, backing;
        write_entries(dir.path, files_from_seed(778));
        ASSERT_EQ(run(dir.path, {"--export=icpc", (backing.path / "pkg").string()}).status, 0);
        const Entries earlier = tree(backing.path / "pkg");
        write_entries(dir.path, set);
        Outcome result;
        std::string package;
        {
            const FaultyMount mount(backing.path, "pkg/" + file, fault);
            package = (mount.point.path / "pkg").string();
            result = run(dir.path, {"--export=icpc", package});
        }
        EXPECT_EQ(result.status, 1);
        // Wine gives an I/O error its own words.
        const std::string named = std::string("ratiogen: ").append(package).append("/").append(file) + ": ";
        EXPECT_EQ(result.err.rfind(named, 0), 0u) << result.err;
        if (platform == Platform::Linux || fault == "write") {
            EXPECT_EQ(result.err, std::string(named).append(reason).append(newline));
        }
        EXPECT_EQ(tree(backing.path / "pkg"), earlier);
    }
    {
        // The files a first export had put in place before a rename failed are removed again.
        SCOPED_TRACE("a first export whose rename fails at 22.in");
        const TempDir dir, backing;
        write_entries(dir.path, set);
        Outcome result;
        {
            const FaultyMount mount(backing.path, "pkg/data/secret/22.in", "rename");
            result = run(dir.path, {"--export=icpc", (mount.point.path / "pkg").string()});
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(tree(backing.path / "pkg"), Entries{});
    }
    {
        SCOPED_TRACE("a temporary file that cannot be removed");
        const TempDir dir, backing;
        write_entries(dir.path, set);
        Outcome result;
        std::string package;
        {
            const FaultyMount mount(backing.path, "pkg/data/secret/20.in", "stuck");
            package = (mount.point.path / "pkg").string();
            result = run(dir.path, {"--export=icpc", package});
        }
        EXPECT_EQ(result.status, 1);
        const std::string folder = regex_literal(package + "/data/secret/");
        // Wine's server removes a file only once every handle is closed, and
        // so tells the program nothing of a failure.
        const std::string is_left =
            platform == Platform::Linux ? "; " + folder + "\\.20\\.in\\.ratiogen-[0-9]+-0 is left" : "";
        EXPECT_TRUE(std::regex_match(
            result.err,
            std::regex("ratiogen: " + folder + "20\\.in: No space left on device" + is_left + newline)))
            << result.err;
        const Entries left = tree(backing.path / "pkg");
        EXPECT_EQ(left.size(), 1u);
    }
}

// A path the program names has one separator: on Windows, the one DIR was
// typed with; on Linux a backslash is a character of a name.
TEST(Export, NamesPathsWithTheSeparatorTyped) {
    const TempDir dir;
    write_entries(dir.path, files_from_seed(777));
    const Outcome result = run(dir.path, {"-e", "icpc", "pkg\\sub"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string written = platform == Platform::Windows
                                    ? "21 tests written to pkg\\sub\\data\\secret, and pkg\\sub\\problem.yaml"
                                    : "21 tests written to pkg\\sub/data/secret, and pkg\\sub/problem.yaml";
    EXPECT_NE(result.out.find(newline + written + newline), std::string::npos) << result.out;
    // A last component of one letter after a separator.
    fs::create_directories(dir.path / "o");
    const Outcome short_name = run(dir.path, {"-e", "icpc", "o/p"});
    EXPECT_NE(
        short_name.out.find(newline + "21 tests written to o/p/data/secret, and o/p/problem.yaml" + newline),
        std::string::npos)
        << short_name.out;
}

// A package's metadata names it after the folder DIR stands for: "." the
// current one, "o/.." the one that holds o.
TEST(Export, NamesThePackageForTheFolderItIs) {
    for (const std::string dir_typed : {".", "o/.."}) {
        SCOPED_TRACE(dir_typed);
        const TempDir dir;
        write_entries(dir.path, files_from_seed(777));
        fs::create_directories(dir.path / "o");
        const Outcome result = run(dir.path, {"-e", "icpc", dir_typed});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string metadata = read_file(dir.path / "problem.yaml");
        EXPECT_EQ(metadata.substr(0, metadata.find('\n')), "name: \"" + dir.path.filename().string() + "\"");
    }
}

// An export of a set with tests alike says so, numbered as the package
// numbers them, with the way out, since judges' tools warn of them.
TEST(Export, NotesTestsWithTheSameInput) {
    Entries copied = files_from_seed(777);
    for (const auto &[from, to] : {std::pair{16, 21}, {16, 27}, {18, 30}}) {
        copied[in_name(to)] = copied.at(in_name(from));
        copied[out_name(to)] = copied.at(out_name(from));
    }
    const TempDir dir;
    write_entries(dir.path, copied);
    const Outcome result = run(dir.path, {"-e", "icpc", "pkg", "--first=1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "ratiogen: note: same input in pkg's numbers: tests 02, 07 and 13; tests 04 and "
                          "16, which judges' tools "
                          "warn of: make the set with --cover, or with another seed" +
                              newline);
}

// A package checked as its judge will import it, writing nothing: each test
// the judge's reading lists, whoever made it, by its form and its answer
// recomputed, and where it comes from; the package's count against its
// files; with a seed, the record's tests byte for byte that seed's.
TEST(Export, ChecksThePackageAsTheJudgeReadsIt) {
    const Entries set = files_from_seed(777);
    const std::string xml = "<problem><test-count>35</test-count></problem>\n";
    struct Case {
        const char *what;
        std::string format;
        Entries before, after; // the package before the export, and the setter's changes after it
        std::vector<std::string> options;
        std::string err;  // the faults named, "" for none
        std::string last; // the last line of the report
    };
    Entries polygon_tests = hand_made("polygon", 1, 14);
    polygon_tests["problem.xml"] = xml;
    const std::string input_19 = test_path("polygon", true, 19), answer_3 = test_path("polygon", false, 3);
    const std::vector<Case> cases = {
        {"hand-made 01 to 14 and an export from 15",
         "polygon",
         polygon_tests,
         {},
         {},
         "",
         "35 tests the judge will import: all ok"},
        {"a hand-made answer wrong",
         "polygon",
         polygon_tests,
         {{answer_3, "3\n"}},
         {},
         "ratiogen: pkg/tests/03.a: expected the answer of pkg/tests/03, 2, then a newline, found \"3\\n\"",
         "35 tests the judge will import: 1 FAILED"},
        {"a hand-made input with CR LF",
         "polygon",
         polygon_tests,
         {{"tests/04", "1\r\n2 4\r\n"}},
         {},
         "ratiogen: pkg/tests/04:1: a line ends with CR LF; judges read files whose lines end with LF",
         "35 tests the judge will import: 1 FAILED"},
        {"a missing answer",
         "polygon",
         polygon_tests,
         {{"tests/05.a", ""}},
         {},
         "ratiogen: pkg/tests/05.a: No such file or directory",
         "35 tests the judge will import: 1 FAILED"},
        {"icpc names the judge refuses, which are no tests",
         "icpc",
         {{"data/secret/my test.in", "1\n2 4\n"},
          {"data/secret/my test.ans", "1\n"},
          {"data/secret/-1.in", "0\n"}},
         {},
         {},
         "ratiogen: pkg/data/secret/-1.in: a name the judge refuses: a test's files are named with a letter, "
         "digit or _ first, then those and . and -\n"
         "ratiogen: pkg/data/secret/my test.ans: a name the judge refuses: a test's files are named with a "
         "letter, digit or _ first, then those and . and -\n"
         "ratiogen: pkg/data/secret/my test.in: a name the judge refuses: a test's files are named with a "
         "letter, digit or _ first, then those and . and -",
         "21 tests the judge will import: 3 FAILED"},
        {"a stopped export's temporary",
         "icpc",
         {},
         {{"data/secret/.15.in.ratiogen-99-0", "1\n"}},
         {},
         "ratiogen: pkg/data/secret/.15.in.ratiogen-99-0: a temporary file a stopped export left, whose name "
         "the "
         "judge refuses: export into pkg again to remove it",
         "21 tests the judge will import: 1 FAILED"},
        {"an icpc input without its answer",
         "icpc",
         {{"data/secret/05.in", "1\n2 4\n"}},
         {},
         {},
         "ratiogen: pkg/data/secret/05.ans: missing, and the judge will not import pkg/data/secret/05.in",
         "21 tests the judge will import: 1 FAILED"},
        {"a count one short",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "n_input: 34\n"}},
         {},
         "ratiogen: pkg/input/input34.txt: beyond task.yaml's n_input: 34, and CMS will not import it",
         "34 tests the judge will import: 1 FAILED"},
        {"an exported test changed validly",
         "polygon",
         polygon_tests,
         {{input_19, "1\n2 4\n"}, {test_path("polygon", false, 19), "1\n"}},
         {},
         "",
         "35 tests the judge will import: all ok"},
        {"an exported test changed, with the seed",
         "polygon",
         polygon_tests,
         {{input_19, "1\n2 4\n"}, {test_path("polygon", false, 19), "1\n"}},
         {"--seed", "777"},
         "ratiogen: pkg/tests/19: expected seed 777's file byte for byte, as the record lists it\n"
         "ratiogen: pkg/tests/19.a: expected seed 777's file byte for byte, as the record lists it",
         "35 tests the judge will import: 1 FAILED"},
        {"the samples first",
         "icpc",
         {{"data/sample/1.in", "1\n2 4\n"}, {"data/sample/1.ans", "1\n"}},
         {},
         {},
         "",
         "22 tests the judge will import: all ok"},
        {"values past the draws",
         "icpc",
         {{"data/secret/01.in", "2\n25 50\n3 3\n"}, {"data/secret/01.ans", "1\n"}},
         {},
         {},
         "",
         "beyond the draws' bounds: tests 01 (a = 25)\n22 tests the judge will import: all ok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", c.before);
        ASSERT_EQ(run(dir.path, {"-e", c.format, "pkg", "-s", "777"}).status, 0);
        for (const auto &[path, bytes] : c.after) {
            if (bytes.empty())
                fs::remove(dir.path / "pkg" / path);
            else
                write_tree(dir.path / "pkg", {{path, bytes}});
        }
        const Entries before = tree(dir.path);
        std::vector<std::string> arguments = {"--check=" + c.format, "pkg"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome result = run(dir.path, arguments);
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(result.err,
                  c.err.empty() ? "" : std::regex_replace(c.err, std::regex("\n"), newline) + newline);
        const std::string last = std::regex_replace(c.last, std::regex("\n"), newline) + newline;
        EXPECT_TRUE(result.out.size() >= last.size() &&
                    result.out.substr(result.out.size() - last.size()) == last)
            << result.out;
        EXPECT_EQ(tree(dir.path), before) << "the check wrote";
    }
    // Rows for each test the judge lists, in its order, saying where each comes from.
    const TempDir dir;
    write_entries(dir.path, set);
    write_tree(dir.path / "pkg", polygon_tests);
    ASSERT_EQ(run(dir.path, {"-e", "polygon", "pkg"}).status, 0);
    write_tree(dir.path / "pkg", {{input_19, "1\n2 4\n"}, {test_path("polygon", false, 19), "1\n"}});
    const Outcome result = run(dir.path, {"--check=polygon", "pkg"});
    std::istringstream rows(result.out);
    std::string row;
    std::vector<std::string> found;
    while (std::getline(rows, row))
        found.push_back(row.substr(0, 2) + " " + row.substr(row.size() > 23 ? 23 : 0));
    ASSERT_GE(found.size(), 36u) << result.out;
    EXPECT_EQ(found[1], "01 hand-made  ok" + std::string(newline == "\r\n" ? "\r" : ""));
    EXPECT_EQ(found[19], "19 changed    ok" + std::string(newline == "\r\n" ? "\r" : ""));
    EXPECT_EQ(found[35], "35 this set's ok" + std::string(newline == "\r\n" ? "\r" : ""));
    // A FIFO at a test's name is named, not waited on, and the check goes on.
    if (platform == Platform::Linux) {
        SCOPED_TRACE("a FIFO at a test's name");
        fs::remove(dir.path / "pkg/tests/06");
        ASSERT_EQ(mkfifo((dir.path / "pkg/tests/06").c_str(), 0644), 0);
        const Outcome fifo = run(dir.path, {"--check=polygon", "pkg"});
        EXPECT_EQ(fifo.status, 1);
        EXPECT_EQ(fifo.err, "ratiogen: pkg/tests/06: a FIFO, not a regular file\n");
        EXPECT_NE(fifo.out.find("\n35 tests the judge will import: 1 FAILED\n"), std::string::npos)
            << fifo.out;
    }
    {
        SCOPED_TRACE("no folder");
        const Outcome none = run(dir.path, {"--check=cms", "nothere"});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err, "ratiogen: no package in nothere: it does not exist" + newline);
        write_entries(dir.path, {{"file", "not a folder"}});
        const Outcome file = run(dir.path, {"--check=cms", "file"});
        EXPECT_EQ(file.status, 1);
        EXPECT_EQ(file.err, "ratiogen: no package in file: it is not a folder" + newline);
    }
    {
        SCOPED_TRACE("no metadata file");
        const TempDir empty;
        write_tree(empty.path / "pkg", hand_made("cms", 0, 3));
        const Outcome none = run(empty.path, {"--check=cms", "pkg"});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "no package in pkg: it has no task.yaml, which the judge needs" + newline);
        write_tree(empty.path / "pkg", {{"task.yaml", "name: x\n"}});
        const Outcome uncounted = run(empty.path, {"--check=cms", "pkg"});
        EXPECT_EQ(uncounted.status, 1);
        EXPECT_EQ(uncounted.out,
                  "no tests in pkg as the judge reads it: pkg/task.yaml gives no n_input" + newline);
    }
}

// After writing, the judge's reading of the package is said: where it stops
// at a missing file before this set's tests, tests beyond the count, names
// outside its pattern.
TEST(Export, SaysWhatTheJudgeWillImport) {
    const Entries set = files_from_seed(777);
    struct Case {
        const char *what;
        std::string format;
        Entries package;
        std::string notes; // on standard error; the last line of standard output follows
        std::string line;
    };
    const std::string xml = "<problem><test-count>35</test-count></problem>\n";
    const std::vector<Case> cases = {
        {"polygon with tests/01 alone",
         "polygon",
         {{"tests/01", "0\n"}, {"tests/01.a", "0\n"}},
         "ratiogen: note: pkg/tests/02 is missing, and Polygon stops there, before this set's tests: add the "
         "tests "
         "before it, or export with --first=1",
         "the judge will import 1 test: 01 not from this export"},
        {"cms inputs 0 to 13 without outputs", "cms",
         [] {
             Entries inputs;
             for (int number = 0; number < 14; number++)
                 inputs["input/input" + std::to_string(number) + ".txt"] = "0\n";
             return inputs;
         }(),
         "ratiogen: note: pkg/output/output0.txt is missing, and CMS stops there, before this set's tests: "
         "add the "
         "tests before it, or export with --first=0",
         "the judge will import no tests"},
        {"tests beyond the setter's count",
         "polygon",
         {{"problem.xml", xml}, {"tests/36", "0\n"}, {"tests/36.a", "0\n"}, {"tests/37.a", "0\n"}},
         "ratiogen: note: pkg/tests/01 is missing, and Polygon stops there, before this set's tests: add the "
         "tests "
         "before it, or export with --first=1\n"
         "ratiogen: note: pkg/tests/36 is beyond problem.xml's test-count: 35, and Polygon will not import "
         "it\n"
         "ratiogen: note: pkg/tests/37.a is beyond problem.xml's test-count: 35, and Polygon will not import "
         "it",
         "the judge will import no tests"},
        {"a setter's count past this set's tests", "polygon",
         [&] {
             Entries tests = hand_made("polygon", 1, 14);
             tests["problem.xml"] = "<problem><test-count>40</test-count></problem>\n";
             return tests;
         }(),
         "ratiogen: note: pkg/tests/36 is missing, and Polygon stops there, after this set's tests",
         "the judge will import 35 tests: 01-14 not from this export, 15-35 this set's"},
        {"names outside Polygon's pattern",
         "polygon",
         {{"problem.xml", xml}, {"tests/1", "0\n"}, {"tests/1.a", "0\n"}},
         "ratiogen: note: pkg/tests/01 is missing, and Polygon stops there, before this set's tests: add the "
         "tests "
         "before it, or export with --first=1\n"
         "ratiogen: note: pkg/tests/1 is not imported: Polygon reads tests/01\n"
         "ratiogen: note: pkg/tests/1.a is not imported: Polygon reads tests/01.a",
         "the judge will import no tests"},
        {"a gap in the setter's numbers",
         "icpc",
         {{"data/secret/05.in", "0\n"},
          {"data/secret/05.ans", "0\n"},
          {"data/secret/07.in", "1\n1 1\n"},
          {"data/secret/07.ans", "1\n"}},
         "",
         "the judge will import 23 tests: 05, 07 not from this export, 15-35 this set's"},
        {"icpc samples, which the judge imports first",
         "icpc",
         {{"data/sample/1.in", "1\n2 4\n"}, {"data/sample/1.ans", "1\n"}},
         "",
         "the judge will import 22 tests: sample/1 not from this export, 15-35 this set's"},
        {"one-digit icpc names",
         "icpc",
         {{"data/secret/2.in", "0\n"}, {"data/secret/2.ans", "0\n"}, {"data/secret/3.in", "0\n"}},
         "ratiogen: note: pkg/data/secret/2.in has fewer digits than the other tests' names, and the judges "
         "sort names "
         "as text: name it 02.in\n"
         "ratiogen: note: pkg/data/secret/3.in has no answer file beside it, and the judge will not import "
         "it",
         "the judge will import 22 tests: 15-19 this set's, 2 not from this export, 20-35 this set's"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", c.package);
        const Outcome result = run(dir.path, {"-e", c.format, "pkg"});
        EXPECT_EQ(result.status, 0) << result.err;
        std::string notes = std::regex_replace(c.notes, std::regex("\n"), newline);
        EXPECT_EQ(result.err, notes.empty() ? "" : notes + newline);
        const std::string last = c.line + newline;
        EXPECT_EQ(result.out.substr(result.out.size() - std::min(result.out.size(), last.size())), last);
    }
}

// A folder of a package whose listing fails is named with the system's
// reason, status 1: no export, nor check, takes it for an empty folder.
// (Wine shows the Windows program a listing that fails as an empty one.)
TEST(Export, AListingThatFailsIsNamed) {
    if (platform != Platform::Linux)
        return;
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    const TempDir dir, backing;
    write_entries(dir.path, files_from_seed(777));
    ASSERT_EQ(run(dir.path, {"--export=icpc", (backing.path / "pkg").string()}).status, 0);
    write_tree(backing.path / "pkg", {{"data/sample/1.in", "1\n2 4\n"}, {"data/sample/1.ans", "9\n"}});
    for (const std::string folder : {"data/secret", "data/sample"}) {
        SCOPED_TRACE(folder);
        const FaultyMount mount(backing.path, "pkg/" + folder, "list");
        const std::string package = (mount.point.path / "pkg").string();
        const std::string named =
            std::string("ratiogen: ").append(package).append("/").append(folder).append(": ");
        for (const std::vector<std::string> &arguments :
             {std::vector<std::string>{"--check=icpc", package}, {"--export=icpc", package}}) {
            const Outcome result = run(dir.path, arguments);
            EXPECT_EQ(result.status, 1) << arguments.front();
            EXPECT_NE(result.err.find(named + "Input/output error\n"), std::string::npos) << result.err;
            EXPECT_EQ(result.out.find("the judge will import"), std::string::npos) << result.out;
        }
    }
}

// An export believes its record only for what exports write, and writes
// through no link: a package received from someone else cannot have it
// remove a file elsewhere, in the package or out of it (Wine shows the
// program no Linux link as such).
TEST(Export, TouchesNothingButWhatExportsWrite) {
    const std::string refused = ": move it away to export into pkg afresh";
    struct Case {
        std::string what;
        bool needs_links;
        std::function<void(const fs::path &dir, const std::string &line_of_15)> tamper;
        std::string err; // @LINE@ for the record's last line
    };
    const auto append = [](const fs::path &dir, const std::string &line) {
        std::string record = read_file(dir / "pkg" / record_name);
        write_entries(dir / "pkg", {{record_name, record + line + "\n"}});
    };
    const std::vector<Case> cases = {
        {"a record line naming a file through a link out of the package", true,
         [&](const fs::path &dir, const std::string &line_of_15) {
             fs::create_directories(dir / "outside");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "outside/victim.txt");
             fs::create_directory_symlink("../outside", dir / "pkg/link");
             append(dir, line_of_15.substr(0, 34) + "link/victim.txt");
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists link/victim.txt, a file no export writes" + refused},
        {"a record line naming a setter's file with its checksum", false,
         [&](const fs::path &dir, const std::string &line_of_15) {
             fs::create_directories(dir / "pkg/statement");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "pkg/statement/x.pdf");
             append(dir, line_of_15.substr(0, 34) + "statement/x.pdf");
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists statement/x.pdf, a file no export writes" + refused},
        {"a record line naming a folder no export makes", false,
         [&](const fs::path &dir, const std::string &) {
             fs::create_directories(dir / "pkg/statement");
             append(dir, "folder: statement");
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists the folder statement, which no export makes" + refused},
        {"data a link to a folder out of the package", true,
         [&](const fs::path &dir, const std::string &) {
             fs::create_directories(dir / "outside");
             fs::rename(dir / "pkg/data", dir / "outside/data");
             fs::create_directory_symlink("../outside/data", dir / "pkg/data");
         },
         "ratiogen: pkg/data: a symbolic link, not a folder of the package: an export writes nothing through "
         "one; "
         "make it a folder"},
    };
    for (const Case &c : cases) {
        if (c.needs_links && platform != Platform::Linux)
            continue;
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, files_from_seed(777));
        ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg"}).status, 0);
        const std::string record = read_file(dir.path / "pkg" / record_name);
        const size_t at = record.find("  data/secret/15.in\n");
        ASSERT_NE(at, std::string::npos) << record;
        c.tamper(dir.path, record.substr(at - 32, 32 + 20));
        const std::string tampered = read_file(dir.path / "pkg" / record_name);
        const std::string last_line = std::to_string(std::count(tampered.begin(), tampered.end(), '\n'));
        const Entries before = tree(dir.path);
        const Outcome result = run(dir.path, {"--export=icpc", "pkg", "--first=1"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::regex_replace(c.err, std::regex("@LINE@"), last_line) + newline);
        EXPECT_EQ(tree(dir.path), before) << "an entry was touched";
    }
}

// A run whose directory was removed under it says so, not that a file is missing.
TEST(CurrentDirectory, RemovedUnderTheRunIsSaid) {
    const TempDir parent;
    const fs::path dir = parent.path / "gone";
    fs::create_directory(dir);
    Launch how;
    how.launcher = {"sh", "-c", "rmdir \"$PWD\" && exec \"$@\"", "sh"};
    const Outcome result = run(dir, {}, how);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ratiogen: the current directory no longer exists" + newline);
    EXPECT_FALSE(fs::exists(dir));
}

} // namespace
