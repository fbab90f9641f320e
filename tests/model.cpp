#include "model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <utility>

Platform platform;
std::string newline;

std::string newline_of(Platform of) { return of == Platform::Linux ? "\n" : "\r\n"; }

void set_platform(Platform target) {
    platform = target;
    newline = newline_of(target);
}

Platform other_platform() { return platform == Platform::Linux ? Platform::Windows : Platform::Linux; }

const std::string seed_not_found = "seed: not found from the files' times";

std::string in_name(int N) { return "." + std::to_string(N) + ".in"; }
std::string out_name(int N) { return "." + std::to_string(N) + ".out"; }

std::vector<std::string> all_files() {
    std::vector<std::string> list;
    for (int N = first_test; N <= last_test; N++) {
        list.push_back(in_name(N));
        list.push_back(out_name(N));
    }
    return list;
}

std::string input_file(const Lines &lines, Platform of) {
    const std::string ending = newline_of(of);
    std::string text = std::to_string(lines.size()) + ending;
    for (const auto &[a, b] : lines)
        text += std::to_string(a) + " " + std::to_string(b) + ending;
    return text;
}

Lines lines_of(const std::string &input) {
    std::istringstream numbers(input);
    int n = -1;
    numbers >> n;
    Lines lines(0 <= n && n < count_modulus ? static_cast<size_t>(n) : 0);
    for (auto &[a, b] : lines)
        numbers >> a >> b;
    return lines;
}

namespace {

// How many lines share each reduced pair.
std::map<std::pair<int, int>, int> reduced_counts(const Lines &lines) {
    std::map<std::pair<int, int>, int> counts;
    for (const auto &[a, b] : lines) {
        const int g = std::gcd(a, b);
        ++counts[{a / g, b / g}];
    }
    return counts;
}

// The answer file for the lines: the largest count of one reduced pair.
std::string answer_file(const Lines &lines) {
    int answer = 0;
    for (const auto &entry : reduced_counts(lines))
        answer = std::max(answer, entry.second);
    return std::to_string(answer);
}

// The C runtime's generator that the program under test draws from, seeded
// as the program seeds it.
std::function<int()> generator(unsigned seed, Platform of) {
    if (of == Platform::Windows) // the Windows C runtime's documented one
        return [state = seed]() mutable {
            state = state * 214013u + 2531011u;
            return static_cast<int>(state >> 16 & 0x7FFF);
        };
    std::srand(seed); // this process's own C library's, as the Linux program's
    return [] { return std::rand(); };
}

} // namespace

Entries files_from_seed(unsigned seed, Platform of) {
    const std::function<int()> draw = generator(seed, of);
    Entries files;
    for (int N = first_test; N <= last_test; N++) {
        Lines lines(static_cast<size_t>(draw() % count_modulus));
        for (auto &[a, b] : lines) {
            a = draw() % a_modulus + 1;
            b = (draw() % k_modulus + 1) * a;
        }
        files[in_name(N)] = input_file(lines, of);
        files[out_name(N)] = answer_file(lines);
    }
    return files;
}

std::string check_row(int N, const Lines &lines) {
    const std::string answer = answer_file(lines);
    // The smallest multiplier k = b / a among the pairs the answer counts.
    std::string multiplier = "-";
    for (const auto &[pair, count] : reduced_counts(lines))
        if (multiplier == "-" && std::to_string(count) == answer)
            multiplier = std::to_string(pair.second / pair.first);
    char row[80];
    std::snprintf(row, sizeof row, "%-4d %-5zu %-6s %-10s ok", N, lines.size(), answer.c_str(),
                  multiplier.c_str());
    return row + newline;
}

std::string bounds_line(const Entries &set, const std::set<int> &left_out) {
    std::set<std::string> missed = {"n=0", "n=100", "a=1", "a=20", "k=1", "k=50"};
    for (int N = first_test; N <= last_test; N++) {
        if (left_out.count(N))
            continue;
        const Lines lines = lines_of(set.at(in_name(N)));
        missed.erase("n=" + std::to_string(lines.size()));
        for (const auto &[a, b] : lines) {
            missed.erase("a=" + std::to_string(a));
            missed.erase("k=" + std::to_string(b / a));
        }
    }
    std::string line;
    for (const char *bound : {"n=0", "n=100", "a=1", "a=20", "k=1", "k=50"})
        if (missed.count(bound))
            line += (line.empty() ? "" : ", ") + std::string(bound);
    return (line.empty() ? "bounds: all reached" : "bounds not reached: " + line) + newline;
}

std::string check_report(const Entries &set, const std::string &seed_line) {
    std::string table = "test lines answer multiplier result" + newline;
    for (int N = first_test; N <= last_test; N++)
        table += check_row(N, lines_of(set.at(in_name(N))));
    return table + std::to_string(last_test - first_test + 1) + " tests checked: all ok" + newline +
           bounds_line(set) + seed_line + newline;
}

namespace {

// Test N's files in each layout: before and after the number, which CMS counts from 0.
struct Layout {
    std::string input_before, input_after, answer_before, answer_after;
    int offset;
};
const std::map<std::string, Layout> layouts = {
    {"icpc", {"data/secret/", ".in", "data/secret/", ".ans", 0}},
    {"polygon", {"tests/", "", "tests/", ".a", 0}},
    {"cms", {"input/input", ".txt", "output/output", ".txt", -1}},
};

} // namespace

const std::vector<std::string> formats = {"icpc", "polygon", "cms"};

Entries exported(const Entries &set, const std::string &format) {
    const Layout &layout = layouts.at(format);
    Entries files;
    for (int N = first_test; N <= last_test; N++) {
        const std::string number = std::to_string(N + layout.offset);
        files[layout.input_before + number + layout.input_after] =
            input_file(lines_of(set.at(in_name(N))), Platform::Linux);
        files[layout.answer_before + number + layout.answer_after] = set.at(out_name(N)) + "\n";
    }
    return files;
}

std::string written_line(const std::string &dir, const std::string &format) {
    const Layout &layout = layouts.at(format);
    const auto folder = [&](const std::string &before) {
        return dir + "/" + before.substr(0, before.rfind('/'));
    };
    const std::string input = folder(layout.input_before), answer = folder(layout.answer_before);
    return "21 tests written to " + input + (answer == input ? "" : " and " + answer) + newline;
}

void expect_valid_test(const fs::path &dir, int N) {
    SCOPED_TRACE("test " + std::to_string(N));
    const std::string input = read_file(dir / in_name(N));
    const Lines lines = lines_of(input);
    ASSERT_EQ(input.rfind(std::to_string(lines.size()) + newline, 0), 0u)
        << "line count from 0 to " << count_modulus - 1 << ", not " << input.substr(0, input.find('\n'));
    for (const auto &[a, b] : lines)
        EXPECT_TRUE(1 <= a && a <= a_modulus && b % a == 0 && a <= b && b <= k_modulus * a)
            << "line " << a << " " << b;
    // Rebuilding the file from its numbers catches any stray byte, sign,
    // leading zero, wrong line ending or missing final newline.
    EXPECT_EQ(input, input_file(lines));
    EXPECT_EQ(read_file(dir / out_name(N)), answer_file(lines));
}

void expect_complete_run(const fs::path &dir, std::time_t earliest, std::time_t latest) {
    const Entries found = entries(dir);
    std::string listed;
    for (const std::string &name : names(found))
        listed += " " + name;
    EXPECT_EQ(names(found), all_files()) << "exactly the 42 test files, not:" << listed;
    for (int N = first_test; N <= last_test; N++)
        expect_valid_test(dir, N);
    for (std::time_t second = earliest; second <= latest; second++)
        if (found == files_from_seed(static_cast<unsigned>(second)))
            return;
    ADD_FAILURE() << "the files are those of no second from " << earliest << " to " << latest;
}

void expect_stopped_at(const fs::path &dir, const Outcome &result, const std::string &blocked,
                       const std::string &reason) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const std::string because = reason.empty() ? "[^\r\n]+" : regex_literal(reason);
    EXPECT_TRUE(std::regex_match(
        result.err, std::regex("ratiogen: " + regex_literal(blocked) + ": " + because + newline)))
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
