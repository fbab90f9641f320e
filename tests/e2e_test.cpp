// End-to-end tests: each runs the built program as a process in a fresh
// temporary directory and checks the files it leaves there, against answers
// computed here from the input files.
//
// Usage: e2e_test lf|crlf COMMAND...
// the line ending of the platform under test, then the command that runs the
// program (a launcher such as wine, if any, then the program).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string newline;              // how the platform under test ends a line
std::vector<std::string> command; // what runs the program

std::string in_name(int N) { return "." + std::to_string(N) + ".in"; }
std::string out_name(int N) { return "." + std::to_string(N) + ".out"; }

// One line "a b" of an input file, as the program must write it.
std::string input_line(int a, int b) { return std::to_string(a) + " " + std::to_string(b) + newline; }

// Every file of a run, in the order the program writes them, which for these
// two-digit numbers is also their sorted order.
std::vector<std::string> all_files() {
    std::vector<std::string> names;
    for (int N = 15; N <= 35; N++) {
        names.push_back(in_name(N));
        names.push_back(out_name(N));
    }
    return names;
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
    ~TempDir() { fs::remove_all(path); }
};

std::string read_file(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a directory holds: each entry's name and, for a regular file, its bytes.
std::map<std::string, std::string> entries(const fs::path &dir) {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir))
        found[entry.path().filename().string()] =
            entry.is_regular_file() ? read_file(entry.path()) : "(not a regular file)";
    return found;
}

std::vector<std::string> names(const std::map<std::string, std::string> &found) {
    std::vector<std::string> list;
    for (const auto &entry : found)
        list.push_back(entry.first);
    return list;
}

enum class Stdout { Captured, Closed, Full };

struct Outcome {
    int status; // exit status, or 128 + the signal that ended it
    std::string out, err;
};

// Runs the program with its working directory in dir, after launcher if one is given.
Outcome run(const fs::path &dir, Stdout stdout_as = Stdout::Captured,
            std::vector<std::string> launcher = {}) {
    const TempDir capture;
    const fs::path out = capture.path / "out", err = capture.path / "err";
    launcher.insert(launcher.end(), command.begin(), command.end());
    std::vector<char *> argv;
    for (std::string &word : launcher)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        const int in_fd = open("/dev/null", O_RDONLY);
        const int out_fd = stdout_as == Stdout::Full ? open("/dev/full", O_WRONLY)
                                                     : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        close(in_fd);
        close(out_fd);
        close(err_fd);
        if (stdout_as == Stdout::Closed)
            close(1);
        if (chdir(dir.c_str()) == 0)
            execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file(out), read_file(err)};
}

// Checks test N as the program must leave it: the input file's exact bytes and
// ranges, and an answer file holding what the input's lines give.
void expect_valid_test(const fs::path &dir, int N) {
    SCOPED_TRACE("test " + std::to_string(N));
    const std::string input = read_file(dir / in_name(N));
    std::istringstream numbers(input);
    int n = -1;
    numbers >> n;
    ASSERT_TRUE(0 <= n && n <= 100) << "line count " << n;
    std::string rebuilt = std::to_string(n) + newline;
    std::map<std::pair<int, int>, int> counts;
    int answer = 0;
    for (int i = 0; i < n; i++) {
        int a = 0, b = 0;
        numbers >> a >> b;
        EXPECT_TRUE(1 <= a && a <= 20 && b % a == 0 && a <= b && b <= 50 * a) << "line " << a << " " << b;
        rebuilt += input_line(a, b);
        const int g = std::gcd(a, b);
        answer = std::max(answer, ++counts[{a / g, b / g}]);
    }
    // Rebuilding the file from its numbers catches any stray byte, sign,
    // leading zero, wrong line ending or missing final newline.
    EXPECT_EQ(input, rebuilt);
    EXPECT_EQ(read_file(dir / out_name(N)), std::to_string(answer));
}

void expect_complete_run(const fs::path &dir) {
    EXPECT_EQ(names(entries(dir)), all_files()) << "exactly the 42 test files";
    for (int N = 15; N <= 35; N++)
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
        const Outcome result = run(dir.path, c.stdout_as);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        expect_complete_run(dir.path);
    }
}

TEST(Run, ReplacesLongerFilesOfAnEarlierRun) {
    const TempDir dir;
    for (const std::string &name : all_files())
        std::ofstream(dir.path / name) << std::string(5000, '9') << '\n';
    EXPECT_EQ(run(dir.path).status, 0);
    expect_complete_run(dir.path);
}

// The input files that the C library's generator gives from seed, drawn in the
// program's order: per test the line count, then a and the multiplier of each line.
std::map<std::string, std::string> inputs_from_seed(unsigned seed) {
    std::srand(seed);
    std::map<std::string, std::string> inputs;
    for (int N = 15; N <= 35; N++) {
        const int n = std::rand() % 101;
        std::string text = std::to_string(n) + newline;
        for (int i = 0; i < n; i++) {
            const int a = std::rand() % 20 + 1;
            const int k = std::rand() % 50 + 1;
            text += input_line(a, k * a);
        }
        inputs[in_name(N)] = text;
    }
    return inputs;
}

// The calendar second is the only seed. Native only: the draws are this
// process's own C library's, and faketime reaches only native programs.
TEST(FrozenClock, TheSecondSeedsTheDrawsAndNothingElse) {
    const auto files_at = [](const char *when) {
        const TempDir dir;
        const Outcome result = run(dir.path, Stdout::Captured, {"env", "TZ=UTC", "faketime", "-f", when});
        EXPECT_EQ(result.status, 0) << "faketime " << when << ": " << result.err;
        expect_complete_run(dir.path);
        return entries(dir.path);
    };
    const auto expect_inputs = [](const std::map<std::string, std::string> &files, unsigned seed) {
        for (const auto &[name, text] : inputs_from_seed(seed))
            EXPECT_EQ(files.count(name) ? files.at(name) : "(missing)", text)
                << name << " from seed " << seed;
    };
    const auto first = files_at("2026-01-01 00:00:00");
    expect_inputs(first, 1767225600);
    EXPECT_EQ(files_at("2026-01-01 00:00:00"), first);
    const auto next = files_at("2026-01-01 00:00:01");
    expect_inputs(next, 1767225601);
    EXPECT_NE(next, first);
}

TEST(Failure, NamesTheFileExitsNonZeroAndWritesNothingAfter) {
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
    const std::vector<std::string> order = all_files();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocked);
        const TempDir dir;
        if (c.directory)
            fs::create_directory(dir.path / c.blocked);
        else
            fs::create_symlink("/dev/full", dir.path / c.blocked);
        const Outcome result = run(dir.path);
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(result.out, "");
        const std::string name = std::regex_replace(c.blocked, std::regex("\\."), "\\.");
        EXPECT_TRUE(std::regex_match(result.err, std::regex("ratiogen: " + name + ": [^\r\n]+" + newline)))
            << result.err;

        const auto left = entries(dir.path);
        const size_t blocked = std::find(order.begin(), order.end(), c.blocked) - order.begin();
        for (size_t i = 0; i < order.size(); i++) {
            if (i != blocked) {
                EXPECT_EQ(left.count(order[i]), i < blocked ? 1u : 0u) << order[i];
            }
        }
        for (int N = 15; out_name(N) != order[blocked] && in_name(N) != order[blocked]; N++)
            expect_valid_test(dir.path, N);
    }
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string ending = argc > 1 ? argv[1] : "";
    if (argc < 3 || (ending != "lf" && ending != "crlf")) {
        std::fprintf(stderr, "usage: %s lf|crlf COMMAND...\n", argv[0]);
        return 2;
    }
    newline = ending == "lf" ? "\n" : "\r\n";
    command.assign(argv + 2, argv + argc);
    return RUN_ALL_TESTS();
}
