// End-to-end tests of the modes that write to standard output alone: one
// test of a seed, as a generator script takes it, and the answers of any
// inputs, a setter's own among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "e2e.h"
#include "harness.h"
#include "model.h"

namespace {

// A launcher that gives the program the file at path as its standard input.
std::vector<std::string> reading(const fs::path &path) {
    return {"sh", "-c", "exec \"$@\" <\"$0\"", path.string()};
}

// The answer of pairs as the test reckons it: the largest number of them
// equal once each is divided by its gcd.
int answer_of(const Lines &lines) {
    std::map<std::pair<int, int>, int> counts;
    int largest = 0;
    for (const auto &[a, b] : lines) {
        const int g = std::gcd(a, b);
        largest = std::max(largest, ++counts[{a / g, b / g}]);
    }
    return largest;
}

TEST(OneTest, WritesThatTestOfTheSeedByteForByte) {
    for (const Platform of : {platform, other_platform()})
        for (const unsigned seed : {0u, 1u, 2026u, 4294967295u}) {
            const Entries set = files_from_seed(seed, of);
            for (const int N : {first_test, 16, 27, last_test}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", test " + std::to_string(N) +
                             (of == platform ? "" : ", the other platform's"));
                const TempDir dir;
                std::vector<std::string> arguments = {"--seed", std::to_string(seed),
                                                      "--test=" + std::to_string(N)};
                if (of != platform)
                    arguments.push_back(of == Platform::Windows ? "--platform=windows" : "--platform=linux");
                const Outcome result = run(dir.path, arguments);
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.err, "");
                EXPECT_EQ(result.out, set.at(in_name(N)));
                EXPECT_TRUE(entries(dir.path).empty()); // no file, no lock
            }
        }
}

// What a generator script does with it: the test piped into --answer gives
// the answer a run writes beside it.
TEST(OneTest, PipedIntoAnswerGivesItsAnswer) {
    const TempDir dir;
    std::string program;
    for (size_t i = 0; i < command.size(); i++)
        program += " \"$" + std::to_string(i + 1) + "\"";
    Launch how;
    how.launcher = {"sh", "-c", program + " --seed 5 --test=20 |" + program + " --answer", "sh"};
    const Outcome result = Process(command, dir.path, how).wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, files_from_seed(5).at(out_name(20)) + newline);
}

TEST(Answer, GivesEachInputsAnswerOrItsFirstFault) {
    struct Case {
        std::string input;
        std::string fault; // "" where the input is right
        bool windows_endings_read = false;
    };
    const std::vector<Case> cases = {
        {"3\n4 12\n2 6\n5 35\n", ""},
        {"0\n", ""},
        {"4\n3 6\n5 10\n2 8\n1 2\n", ""},
        {"2\n2147483647 2147483647\n25 2000\n", ""}, // past the draws, no fault
        {"2\r\n1 1\r\n2 2\r\n", "1: a line ends with CR LF; judges read files whose lines end with LF", true},
        {"", "1: expected the count of pairs, found an empty file"},
        {"1\n7 20\n", "2: expected b a multiple of 7, found \"7 20\""},
        {"2\n1 1\n", "3: expected 2 pairs, found 1"},
        {"1\n1 1", "2: expected a newline at the end of the line, found the end of the file"},
        {"1\n1 1\n2 2\n", "3: expected the end of the file after 1 pair, found \"2 2\""},
        {"1\n" + std::string(300, '7') + " 7\n",
         "2: expected a pair \"a b\", found \"" + std::string(40, '7') + "\"..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.substr(0, 60));
        const TempDir dir;
        write_entries(dir.path, {{"x.in", c.input}});
        const bool right = c.fault.empty() || (c.windows_endings_read && platform == Platform::Windows);
        for (const bool from_standard_input : {false, true}) {
            Launch how;
            if (from_standard_input)
                how.launcher = reading(dir.path / "x.in");
            const Outcome result = run(dir.path,
                                       from_standard_input ? std::vector<std::string>{"--answer"}
                                                           : std::vector<std::string>{"--answer", "x.in"},
                                       how);
            const std::string name = from_standard_input ? "standard input" : "x.in";
            if (right) {
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.err, "");
                EXPECT_EQ(result.out, std::to_string(answer_of(lines_of(c.input))) + newline);
            } else {
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.err,
                          std::string("ratiogen: ").append(name).append(":").append(c.fault) + newline);
                EXPECT_EQ(result.out, "");
            }
        }
        if (c.windows_endings_read) {
            const Outcome result = run(dir.path, {"--answer", "--platform=windows", "x.in"});
            EXPECT_EQ(result.status, 0) << result.err;
        }
        EXPECT_EQ(names(entries(dir.path)), std::vector<std::string>{"x.in"}); // it writes no file
    }
}

// Several inputs: a line each, the faulty ones named and the rest answered;
// a run's own inputs answered as its answer files hold.
TEST(Answer, NamesEachOfSeveralInputs) {
    const TempDir dir;
    const Entries set = files_from_seed(9);
    write_entries(dir.path, set);
    write_entries(dir.path, {{"bad.in", "1\n0 1\n"}});
    std::vector<std::string> arguments = {"--answer"};
    std::string expected;
    for (int N = first_test; N <= last_test; N++) {
        arguments.push_back(in_name(N));
        expected += in_name(N) + " " + set.at(out_name(N)) + newline;
    }
    arguments.insert(arguments.begin() + 3, {"bad.in", "missing.in"});
    const Outcome result = run(dir.path, arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "ratiogen: bad.in:2: expected a pair \"a b\", found \"0 1\"" + newline +
                              "ratiogen: missing.in: No such file or directory" + newline);
}

// An input larger than the memory the program is given is read all the same:
// its memory is that of the distinct reduced pairs, not of the file. (A
// sanitizer's program, or one run by a launcher such as qemu, which need
// more memory than the program's own, is run without the bound.)
TEST(LargeInput, ReadInLessMemoryThanTheFile) {
    const TempDir dir;
    const long long count = 5'300'000; // lines of about 20 bytes: over 100 MiB
    {
        std::ofstream input(dir.path / "large.in", std::ios::binary);
        input << count << "\n";
        for (long long i = 0; i < count; i++)
            input << 100'000'007 + i % 20 << " " << (100'000'007 + i % 20) * (i % 7 + 1) << "\n";
    }
    ASSERT_GT(fs::file_size(dir.path / "large.in"), 100u << 20);
    Launch how;
#if !defined(__SANITIZE_ADDRESS__)
    if (command.size() == 1)
        how.launcher = {"sh", "-c", "ulimit -v 65536 && exec \"$@\"", "sh"};
#endif
    const Outcome result = run(dir.path, {"--answer", "large.in"}, how);
    EXPECT_EQ(result.status, 0) << result.err;
    // Line i reduces to (1, i % 7 + 1): the answer is how many have i % 7 == 0.
    EXPECT_EQ(result.out, std::to_string(count / 7 + (count % 7 ? 1 : 0)) + "\n");
}

} // namespace
