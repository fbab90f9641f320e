// End-to-end tests: each runs the built program as a process in a fresh
// temporary directory and checks the files it leaves there, against answers
// computed here from the input files.
//
// Usage: e2e_test linux|windows COMMAND...
// the platform the program is built for, which sets its line ending and the C
// runtime's generator it draws from, then the command that runs it (a launcher
// such as wine, if any, then the program). It exits with 77, for a skipped
// test, when a word of the command or a tool a test needs is not installed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the program writes: tests 15 to 35, each a line count below 101 and
// that many lines of a from 1 to 20 and b = k * a, with k from 1 to 50.
constexpr int first_test = 15, last_test = 35;
constexpr int count_modulus = 101, a_modulus = 20, k_modulus = 50;

enum class Platform { Linux, Windows };

Platform platform;                // what the program under test is built for
std::string newline;              // how that platform ends a line
std::vector<std::string> command; // what runs the program

std::string in_name(int N) { return "." + std::to_string(N) + ".in"; }
std::string out_name(int N) { return "." + std::to_string(N) + ".out"; }

// One line "a b" of an input file, as the program must write it.
std::string input_line(int a, int b) { return std::to_string(a) + " " + std::to_string(b) + newline; }

// Every file of a run, in the order the program writes them, which for these
// two-digit numbers is also their sorted order.
std::vector<std::string> all_files() {
    std::vector<std::string> names;
    for (int N = first_test; N <= last_test; N++) {
        names.push_back(in_name(N));
        names.push_back(out_name(N));
    }
    return names;
}

bool on_path(const std::string &program) {
    const char *const path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A fresh directory, removed with all it holds when it goes out of scope.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string name = (fs::temp_directory_path() / "ratiogen-test-XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw fs::filesystem_error("mkdtemp", name, std::error_code(errno, std::generic_category()));
        path = name;
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir() { fs::remove_all(path); }
};

std::string read_file(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a directory holds: each entry's name and, for a regular file, its bytes.
using Entries = std::map<std::string, std::string>;
Entries entries(const fs::path &dir) {
    Entries found;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir))
        found[entry.path().filename().string()] =
            entry.is_regular_file() ? read_file(entry.path()) : "(not a regular file)";
    return found;
}

std::vector<std::string> names(const Entries &found) {
    std::vector<std::string> list;
    for (const auto &entry : found)
        list.push_back(entry.first);
    return list;
}

// What the program's standard output is.
enum class Stdout { Captured, Closed, Full };

struct Launch {
    Stdout stdout_as = Stdout::Captured;
    std::vector<std::string> launcher;     // run before the command, such as faketime
    std::optional<rlim_t> file_size_limit; // as `ulimit -f` sets it, in bytes
};

struct Outcome {
    int status; // exit status, or 128 + the signal that ended it
    std::string out, err;
    std::time_t started, ended; // the calendar seconds the run lay between
};

// What the process left in a pipe before it ended. Non-blocking, since a
// process it started (Wine's server) may hold the pipe open after it.
std::string drain(int fd) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

// Runs the program with its working directory in dir, as how says.
Outcome run(const fs::path &dir, const Launch &how = {}) {
    std::vector<std::string> words = how.launcher;
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    std::fflush(nullptr);
    Outcome result{};
    result.started = std::time(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        if (how.stdout_as == Stdout::Captured)
            dup2(out[1], 1);
        else if (how.stdout_as == Stdout::Full)
            dup2(open("/dev/full", O_WRONLY), 1);
        else
            close(1);
        dup2(err[1], 2);
        if (how.file_size_limit) {
            const rlimit limit{*how.file_size_limit, *how.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (chdir(dir.c_str()) == 0)
            execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ended = std::time(nullptr);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = drain(out[0]);
    result.err = drain(err[0]);
    return result;
}

// The C runtime's generator that the program under test draws from, seeded
// as the program seeds it.
std::function<int()> generator(unsigned seed) {
    if (platform == Platform::Windows) // the Windows C runtime's documented one
        return [state = seed]() mutable {
            state = state * 214013u + 2531011u;
            return static_cast<int>(state >> 16 & 0x7FFF);
        };
    std::srand(seed); // this process's own C library's, as the native program's
    return [] { return std::rand(); };
}

// The input files that seed gives, drawn in the program's order: per test the
// line count, then a and the multiplier of each line.
Entries inputs_from_seed(unsigned seed) {
    const std::function<int()> draw = generator(seed);
    Entries inputs;
    for (int N = first_test; N <= last_test; N++) {
        const int n = draw() % count_modulus;
        std::string text = std::to_string(n) + newline;
        for (int i = 0; i < n; i++) {
            const int a = draw() % a_modulus + 1;
            const int k = draw() % k_modulus + 1;
            text += input_line(a, k * a);
        }
        inputs[in_name(N)] = text;
    }
    return inputs;
}

// Checks test N as the program must leave it: the input file's exact bytes and
// ranges, and an answer file holding what the input's lines give.
void expect_valid_test(const fs::path &dir, int N) {
    SCOPED_TRACE("test " + std::to_string(N));
    const std::string input = read_file(dir / in_name(N));
    std::istringstream numbers(input);
    int n = -1;
    numbers >> n;
    ASSERT_TRUE(0 <= n && n < count_modulus) << "line count " << n;
    std::string rebuilt = std::to_string(n) + newline;
    std::map<std::pair<int, int>, int> counts;
    int answer = 0;
    for (int i = 0; i < n; i++) {
        int a = 0, b = 0;
        numbers >> a >> b;
        EXPECT_TRUE(1 <= a && a <= a_modulus && b % a == 0 && a <= b && b <= k_modulus * a)
            << "line " << a << " " << b;
        rebuilt += input_line(a, b);
        const int g = std::gcd(a, b);
        answer = std::max(answer, ++counts[{a / g, b / g}]);
    }
    // Rebuilding the file from its numbers catches any stray byte, sign,
    // leading zero, wrong line ending or missing final newline.
    EXPECT_EQ(input, rebuilt);
    EXPECT_EQ(read_file(dir / out_name(N)), std::to_string(answer));
}

// Checks a whole run: exactly the 42 files, each test valid, and the input
// files the draws of one calendar second from earliest to latest, since the
// program seeds its generator with the second it starts in.
void expect_complete_run(const fs::path &dir, std::time_t earliest, std::time_t latest) {
    const Entries found = entries(dir);
    EXPECT_EQ(names(found), all_files()) << "exactly the 42 test files";
    for (int N = first_test; N <= last_test; N++)
        expect_valid_test(dir, N);
    for (std::time_t second = earliest; second <= latest; second++) {
        const Entries drawn = inputs_from_seed(static_cast<unsigned>(second));
        if (std::all_of(drawn.begin(), drawn.end(), [&](const auto &input) {
                return found.count(input.first) && found.at(input.first) == input.second;
            }))
            return;
    }
    ADD_FAILURE() << "the input files are the draws of no second from " << earliest << " to " << latest;
}

// Checks a run that stopped at the file blocked: status 1, one line on
// standard error naming the file and the reason (any, if none is given),
// every test before that file complete and nothing written after it.
void expect_stopped_at(const fs::path &dir, const Outcome &result, const std::string &blocked,
                       const std::string &reason = "") {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const auto literal = [](const std::string &text) {
        return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    };
    const std::string because = reason.empty() ? "[^\r\n]+" : literal(reason);
    EXPECT_TRUE(
        std::regex_match(result.err, std::regex("ratiogen: " + literal(blocked) + ": " + because + newline)))
        << result.err;

    const std::vector<std::string> order = all_files();
    const auto at = std::find(order.begin(), order.end(), blocked);
    const Entries left = entries(dir);
    for (auto name = order.begin(); name != order.end(); ++name) {
        if (name != at) {
            EXPECT_EQ(left.count(*name), name < at ? 1u : 0u) << *name;
        }
    }
    const int blocked_test = std::stoi(blocked.substr(1));
    for (int N = first_test; N < blocked_test; N++)
        expect_valid_test(dir, N);
}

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
        const Outcome result = run(dir.path, how);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        expect_complete_run(dir.path, result.started, result.ended);
    }
}

TEST(Run, ReplacesLongerFilesOfAnEarlierRun) {
    const TempDir dir;
    for (const std::string &name : all_files())
        std::ofstream(dir.path / name) << std::string(5000, '9') << '\n';
    const Outcome result = run(dir.path);
    EXPECT_EQ(result.status, 0);
    expect_complete_run(dir.path, result.started, result.ended);
}

TEST(Failure, NamesTheFileExitsOneAndWritesNothingAfter) {
    struct Case {
        const char *blocked;
        bool directory; // else a link to a device that is always full
    };
    const Case cases[] = {
        {".20.in", true},
        {".17.in", false},
        {".25.out", false},
        {".35.out", false}, // written out only as the program ends
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocked);
        const TempDir dir;
        if (c.directory)
            fs::create_directory(dir.path / c.blocked);
        else
            fs::create_symlink("/dev/full", dir.path / c.blocked);
        expect_stopped_at(dir.path, run(dir.path), c.blocked);
    }
}

// Under a file-size limit the system would end the program with a signal at
// the first write past it, before it could name the file.
TEST(FileSizeLimit, ReportedNamingTheFile) {
    const TempDir dir;
    Launch how;
    how.file_size_limit = 0;
    expect_stopped_at(dir.path, run(dir.path, how), ".15.in", "File too large");
}

// failing_close_fs mounted on a fresh directory, passing through to backing,
// with every close of the file failing named; unmounted when it goes out of scope.
class FailingCloseMount {
  public:
    const TempDir point;

    FailingCloseMount(const fs::path &program, const fs::path &backing, const std::string &failing) {
        pid = fork();
        if (pid < 0)
            throw std::system_error(errno, std::generic_category(), "fork");
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), backing.c_str(), point.path.c_str(), failing.c_str(),
                  static_cast<char *>(nullptr));
            std::perror(program.c_str());
            _exit(127);
        }
        // Mounted once the directory lies on another device than its parent.
        struct stat parent {};
        struct stat mounted {};
        stat(point.path.parent_path().c_str(), &parent);
        for (int tries = 0; tries < 200; tries++) {
            if (stat(point.path.c_str(), &mounted) == 0 && mounted.st_dev != parent.st_dev)
                return;
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                throw std::runtime_error("failing_close_fs could not mount");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        unmount();
        throw std::runtime_error("failing_close_fs did not mount in time");
    }
    FailingCloseMount(const FailingCloseMount &) = delete;
    FailingCloseMount &operator=(const FailingCloseMount &) = delete;
    ~FailingCloseMount() { unmount(); }

  private:
    pid_t pid;

    // The file system unmounts itself when told to stop.
    void unmount() const {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// Network mounts, quotas and FUSE file systems may report a failed write only
// when the file is closed.
TEST(FailingClose, ReportedNamingTheFile) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "failing_close_fs";
    if (!fs::exists("/dev/fuse") || !fs::exists(program))
        GTEST_SKIP() << "needs /dev/fuse and " << program;
    for (const char *failing : {".20.in", ".25.out", ".35.out"}) {
        SCOPED_TRACE(failing);
        const TempDir backing;
        Outcome result{};
        {
            const FailingCloseMount mount(program, backing.path, failing);
            result = run(mount.point.path);
        }
        expect_stopped_at(backing.path, result, failing, "Disk quota exceeded");
    }
}

// Every input line reaches the file in one write call as it is drawn, and
// every answer file in one: no line is held back in a buffer or split.
TEST(Writes, OneCallPerInputLineAndAnswerFile) {
    if (!on_path("strace"))
        GTEST_SKIP() << "needs strace";
    const TempDir dir, trace;
    const fs::path log = trace.path / "log";
    Launch how;
    // A sanitizer build's leak check cannot run under strace, which traces it.
    how.launcher = {
        "env", "LSAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-e", "trace=write", "-o", log.string()};
    ASSERT_EQ(run(dir.path, how).status, 0);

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
        const Outcome result = run(dir.path, how);
        EXPECT_EQ(result.status, 0) << "faketime " << when << ": " << result.err;
        expect_complete_run(dir.path, second, second);
        return entries(dir.path);
    };
    const Entries first = files_at("2026-01-01 00:00:00", 1767225600);
    EXPECT_EQ(files_at("2026-01-01 00:00:00", 1767225600), first);
    EXPECT_NE(files_at("2026-01-01 00:00:01", 1767225601), first);
}

constexpr int skipped = 77; // what CTest takes for a skipped test

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string target = argc > 1 ? argv[1] : "";
    if (argc < 3 || (target != "linux" && target != "windows")) {
        std::fprintf(stderr, "usage: %s linux|windows COMMAND...\n", argv[0]);
        return 2;
    }
    platform = target == "linux" ? Platform::Linux : Platform::Windows;
    newline = platform == Platform::Linux ? "\n" : "\r\n";
    // A path is made absolute, since the program runs in another directory.
    for (int i = 2; i < argc; i++) {
        const std::string word = argv[i];
        const bool is_path = word.find('/') != std::string::npos;
        if (is_path ? !fs::exists(word) : !on_path(word)) {
            std::printf("cannot run: %s is missing\n", word.c_str());
            return skipped;
        }
        command.push_back(is_path ? fs::absolute(word).string() : word);
    }
    const int failed = RUN_ALL_TESTS();
    return failed == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? skipped : failed;
}
