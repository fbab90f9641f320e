/*
 * Models the program under test independently: it rebuilds from a seed the files a run must write,
 * derives the reports and export paths expected for them, and checks directories and packages
 * against the result. Test data moves between two forms, the parsed pairs and the file's text,
 * through input_file and lines_of, and answers are recomputed from the pairs. The expected reports
 * end their lines with the shared newline, which set_platform sets together with platform, so it
 * must run before they are built. Exported files keep LF on both platforms.
 */
#include "model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <utility>

#include "checksum.h"
#include "golden.h"

Platform platform;
// Empty until set_platform is called; a report built before that would have no line endings.
std::string newline;

std::string newline_of(Platform of) { return of == Platform::Linux ? "\n" : "\r\n"; }

// Sets both globals at once, since the checks read them separately and need them to agree.
void set_platform(Platform target) {
    platform = target;
    newline = newline_of(target);
}

Platform other_platform() { return platform == Platform::Linux ? Platform::Windows : Platform::Linux; }

const std::string seed_not_found = "seed: not found from the files' times";

std::string in_name(int N) { return "." + std::to_string(N) + ".in"; }
std::string out_name(int N) { return "." + std::to_string(N) + ".out"; }

// Input before answer, in the order of the tests. expect_stopped_at takes this as the order of
// writing, and expect_complete_run compares the whole list, so the order is part of what is
// checked.
std::vector<std::string> all_files() {
    std::vector<std::string> list;
    for (int N = first_test; N <= last_test; N++) {
        list.push_back(in_name(N));
        list.push_back(out_name(N));
    }
    return list;
}

// The last line gets its ending too. With LF, the pairs 4 12 and 2 6 give "2\n4 12\n2 6\n".
std::string input_file(const Lines &lines, Platform of) {
    const std::string ending = newline_of(of);
    std::string text = std::to_string(lines.size()) + ending;
    for (const auto &[a, b] : lines)
        text += std::to_string(a) + " " + std::to_string(b) + ending;
    return text;
}

// Reads leniently, since CR and LF are both whitespace to the stream; strictness comes from
// callers that rebuild the text with input_file and compare it.
Lines lines_of(const std::string &input) {
    std::istringstream numbers(input);
    int n = -1;
    numbers >> n;
    // A count that is negative or not below count_modulus gives no lines, so a wild number in a
    // file never sizes the vector.
    Lines lines(0 <= n && n < count_modulus ? static_cast<size_t>(n) : 0);
    for (auto &[a, b] : lines)
        numbers >> a >> b;
    return lines;
}

namespace {

// How many lines share each reduced pair.
std::map<std::pair<int, int>, int> reduced_counts(const Lines &lines) {
    // The map's order is relied on: where a divides b the reduced pair starts with 1, so the
    // entries run from the smallest multiplier up, as check_row needs.
    std::map<std::pair<int, int>, int> counts;
    for (const auto &[a, b] : lines) {
        // The pairs 4 12 and 2 6 have divisors 4 and 2 and both count under 1 3. A pair must not
        // be 0 0, whose divisor is 0.
        const int g = std::gcd(a, b);
        ++counts[{a / g, b / g}];
    }
    return counts;
}

// The C runtime's generator that the program under test draws from, seeded
// as the program seeds it.
std::function<int()> generator(unsigned seed, Platform of) {
    if (of == Platform::Windows) // the Windows C runtime's documented one
        return [state = seed]() mutable {
            // Unsigned arithmetic wraps, which the generator depends on. The result is bits 16 to
            // 30, so 0 to 32767: seed 1 gives the state 2745024 and a first draw of 41.
            state = state * 214013u + 2531011u;
            return static_cast<int>(state >> 16 & 0x7FFF);
        };
    // The state belongs to the whole process, so a second call here restarts the draws of any
    // Linux generator still in use. files_from_seed takes all its draws before it returns.
    std::srand(seed); // this process's own C library's, as the Linux program's
    return [] { return std::rand(); };
}

} // namespace

std::string answer_file(const Lines &lines) {
    // Stays 0 for a set without lines. The text has no line ending, unlike the answers in an
    // exported package.
    int answer = 0;
    for (const auto &entry : reduced_counts(lines))
        answer = std::max(answer, entry.second);
    return std::to_string(answer);
}

Entries files_from_seed(unsigned seed, Platform of) {
    // One generator serves all the tests, so each test's content depends on the number of draws
    // taken before it; one draw more or less changes everything after it.
    const std::function<int()> draw = generator(seed, of);
    Entries files;
    for (int N = first_test; N <= last_test; N++) {
        Lines lines(static_cast<size_t>(draw() % count_modulus));
        for (auto &[a, b] : lines) {
            // a and the multiplier are drawn in separate statements to fix their order. With
            // a_modulus 20 and k_modulus 50, draws of 45 and 102 give a = 6 and b = 3 * 6 = 18.
            a = draw() % a_modulus + 1;
            b = (draw() % k_modulus + 1) * a;
        }
        files[in_name(N)] = input_file(lines, of);
        files[out_name(N)] = answer_file(lines);
    }
    return files;
}

Entries hand_made(const std::string &format, int low, int high) {
    Entries tests;
    for (int number = low; number <= high; number++) {
        // The first two pairs share the multiplier number + 1 and the third has 1, so the input
        // differs for each number. Number 5 gives 1 6, 2 12 and 3 3 with the answer 2; at number 0
        // all three reduce to 1 1 and the answer is 3.
        const Lines lines = {{1, number + 1}, {2, 2 * (number + 1)}, {3, 3}};
        tests[test_path(format, true, number)] = input_file(lines, Platform::Linux);
        tests[test_path(format, false, number)] = answer_file(lines) + "\n";
    }
    return tests;
}

std::string check_row(int N, const Lines &lines) {
    const std::string answer = answer_file(lines);
    // The smallest multiplier k = b / a among the pairs the answer counts.
    std::string multiplier = "-";
    // Takes the first entry whose count equals the answer and, once multiplier is set, passes over
    // the rest; in the map's order that is the smallest. For 1 5, 2 10, 1 2 and 3 6 it is 2, not
    // 5. With no lines it stays "-".
    for (const auto &[pair, count] : reduced_counts(lines))
        if (multiplier == "-" && std::to_string(count) == answer)
            multiplier = std::to_string(pair.second / pair.first);
    char row[80];
    // The widths 4, 5, 6 and 10 are the lengths of the header's words in check_report, which keeps
    // the columns under them.
    std::snprintf(row, sizeof row, "%-4d %-5zu %-6s %-10s ok", N, lines.size(), answer.c_str(),
                  multiplier.c_str());
    return row + newline;
}

std::string bounds_line(const Entries &set, const std::set<int> &left_out) {
    // Starts with every bound as missed and strikes out those that some test reaches; erasing a
    // value that is no bound, such as a=7, does nothing.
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
    // Walks a list of its own because the set would sort the a bounds before the n ones.
    for (const char *bound : {"n=0", "n=100", "a=1", "a=20", "k=1", "k=50"})
        if (missed.count(bound))
            line += (line.empty() ? "" : ", ") + std::string(bound);
    return (line.empty() ? "bounds: all reached" : "bounds not reached: " + line) + newline;
}

std::string same_input_line(const Entries &set) {
    std::string line;
    std::set<int> named;
    for (int N = first_test; N <= last_test; N++) {
        std::vector<int> group;
        // A test already named in an earlier group skips this loop, leaving its group empty.
        // Otherwise the group starts with N itself, so a size of 1 means that no later test has
        // the same input.
        for (int other = N; other <= last_test && !named.count(N); other++)
            if (set.at(in_name(other)) == set.at(in_name(N)))
                group.push_back(other);
        named.insert(group.begin(), group.end());
        if (group.size() < 2)
            continue;
        line += line.empty() ? "same input: tests " : "; tests ";
        // Three equal tests read "15, 17 and 20". A second group follows after a semicolon.
        for (size_t i = 0; i < group.size(); i++)
            line += (i == 0 ? "" : i + 1 == group.size() ? " and " : ", ") + std::to_string(group[i]);
    }
    // No repeated input adds nothing at all, not even a blank line, so check_report can append the
    // result as it is.
    return line.empty() ? "" : line + newline;
}

// Describes only a set in which every test passes, since each row ends in "ok" whatever the files
// hold. seed_line comes without its line ending.
std::string check_report(const Entries &set, const std::string &seed_line) {
    std::string table = "test lines answer multiplier result" + newline;
    for (int N = first_test; N <= last_test; N++)
        table += check_row(N, lines_of(set.at(in_name(N))));
    return table + std::to_string(last_test - first_test + 1) + " tests checked: all ok" + newline +
           bounds_line(set) + same_input_line(set) + seed_line + newline;
}

namespace {

// Test N's files in each layout: before and after the number, with the
// digits a number has at least, the number of test 15 by default, the least
// number, and what the judge's metadata file is.
struct Layout {
    std::string input_before, input_after, answer_before, answer_after;
    int width, default_first, lowest;
    std::string metadata;
    // An empty judge sends judge_import to look through folders instead of reading a count. The
    // CMS pattern starts with a newline so that n_input matches only at the start of a line.
    std::string judge,
        count_pattern; // for a judge that reads tests up to a count: its name, and the count's text
};
const std::map<std::string, Layout> layouts = {
    {"icpc", {"data/secret/", ".in", "data/secret/", ".ans", 2, 15, 1, "problem.yaml", "", ""}},
    {"polygon",
     {"tests/", "", "tests/", ".a", 2, 15, 1, "problem.xml", "Polygon", "<test-count>([0-9]+)</test-count>"}},
    {"cms",
     {"input/input", ".txt", "output/output", ".txt", 1, 14, 0, "task.yaml", "CMS", "\nn_input: *([0-9]+)"}},
};

std::string padded(int number, int width) {
    std::string digits = std::to_string(number);
    // The comparison comes before the subtraction, which is unsigned and would wrap for a number
    // longer than width. With width 2, 7 becomes "07" and 115 stays as it is.
    return std::string(width > static_cast<int>(digits.size()) ? width - digits.size() : 0, '0') + digits;
}

} // namespace

const std::vector<std::string> formats = {"icpc", "polygon", "cms"};

int default_first(const std::string &format) { return layouts.at(format).default_first; }
int lowest_first(const std::string &format) { return layouts.at(format).lowest; }
// For an empty package icpc keeps its default of 15, while polygon starts at 1 and cms at 0,
// because their judges read every number from the lowest up to the count.
int first_into_empty(const std::string &format) {
    return format == "icpc" ? default_first(format) : lowest_first(format);
}

// Numbers shift so that first_test gets first, or the layout's default. An unknown format throws
// from layouts.at.
Entries exported(const Entries &set, const std::string &format, std::optional<int> first) {
    const Layout &layout = layouts.at(format);
    Entries files;
    for (int N = first_test; N <= last_test; N++) {
        const std::string number =
            padded(N - first_test + first.value_or(layout.default_first), layout.width);
        // Rebuilt from the numbers rather than copied, which turns a Windows set's CR LF into LF;
        // the answer has no ending in the set and gains one here.
        files[layout.input_before + number + layout.input_after] =
            input_file(lines_of(set.at(in_name(N))), Platform::Linux);
        files[layout.answer_before + number + layout.answer_after] = set.at(out_name(N)) + "\n";
    }
    return files;
}

std::string metadata_name(const std::string &format) { return layouts.at(format).metadata; }

std::string metadata_pattern(const std::string &format, const std::string &name, int first) {
    // The packages' names the tests export into, as each syntax holds them.
    struct Escaped {
        std::string xml, database;
    };
    const std::map<std::string, Escaped> escaped = {
        {"pkg", {"pkg", "pkg"}},
        {"the package \u00fc", {"the package \u00fc", "the_package__"}},
        {"on & 0012", {"on &amp; 0012", "on___0012"}}};
    const Escaped &as = escaped.at(name);
    // The judge counts from the layout's lowest number, not from first. With 21 tests, polygon
    // from 1 gives 21 and from 15 gives 35; cms starts at 0 and so needs one more, 35 when first
    // is 14.
    const int count = first + last_test - first_test + (format == "cms" ? 1 : 0);
    return expected_metadata(format, metadata_name(format), format == "polygon" ? as.xml : name, as.database,
                             count);
}

std::string written_line(const std::string &dir, const std::string &format, bool metadata) {
    const Layout &layout = layouts.at(format);
    const auto folder = [&](const std::string &before) {
        return dir + "/" + before.substr(0, before.rfind('/'));
    };
    // Where inputs and answers share a folder, as in icpc and polygon, the line names it once.
    const std::string input = folder(layout.input_before), answer = folder(layout.answer_before);
    return "21 tests written to " + input + (answer == input ? "" : " and " + answer) +
           (metadata ? ", and " + dir + "/" + layout.metadata : "") + newline;
}

std::string test_path(const std::string &format, bool input, int number) {
    const Layout &layout = layouts.at(format);
    const std::string digits = padded(number, layout.width);
    return input ? layout.input_before + digits + layout.input_after
                 : layout.answer_before + digits + layout.answer_after;
}

std::string number_name(const std::string &format, int number) {
    return padded(number, layouts.at(format).width);
}

void expect_record(const fs::path &package, const std::string &format, int first, const std::string &seed,
                   const std::set<std::string> &listed, const std::set<std::string> &hand_made) {
    const Entries files = tree(package);
    // Stops the function here when there is no record, since the at() below would throw.
    ASSERT_EQ(files.count(record_name), 1u) << "no record in " << package;
    std::istringstream text(files.at(record_name));
    std::string line, header;
    std::set<std::string> found, found_hand_made;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("folder: ", 0) == 0)
            continue;
        if (line.rfind("hand-made: ", 0) == 0) {
            found_hand_made.insert(line.substr(11));
            continue;
        }
        // A listed file is a checksum of 32 characters, two spaces and the path from position 34.
        // A line of no known form falls through to the header, so an unexpected one fails the
        // comparison below.
        if (line.size() > 34 && line.compare(32, 2, "  ") == 0) {
            const std::string path = line.substr(34);
            found.insert(path);
            EXPECT_EQ(files.count(path), 1u) << path << " is listed, and not in the package";
            if (files.count(path)) {
                EXPECT_EQ(line.substr(0, 32), checksum(files.at(path))) << path;
            }
        } else {
            header += line + "\n";
        }
    }
    // Compared as one text, so the four lines must be there in this order with nothing between
    // them but the kinds of line skipped above.
    EXPECT_EQ(header, "layout: " + format + "\nfirst: " + std::to_string(first) + "\nplatform: " +
                          (platform == Platform::Linux ? "linux" : "windows") + "\nseed: " + seed + "\n");
    EXPECT_EQ(found, listed);
    EXPECT_EQ(found_hand_made, hand_made);
}

std::string judge_import(const Entries &package, const std::string &dir, const std::string &format,
                         const std::set<std::string> &ours) {
    const Layout &layout = layouts.at(format);
    const auto has = [&](const std::string &path) { return package.count(path) != 0; };
    std::vector<std::pair<std::string, bool>> imported; // each test's number, and whether it is ours
    if (layout.judge.empty()) {
        // The samples first ("sample/1"), then the secret tests, each folder's in the order of their names.
        for (const std::string &folder : {std::string("data/sample/"), layout.input_before})
            for (const auto &[path, bytes] : package) {
                // For a path shorter than the ending the subtraction wraps and substr takes the
                // whole path; the size test in the condition then rejects it. An input without its
                // answer is passed over here, whereas in the other layouts it fails the import.
                const std::string stem = path.substr(0, path.size() - layout.input_after.size());
                if (path.rfind(folder, 0) == 0 && path.size() > layout.input_after.size() &&
                    path.substr(stem.size()) == layout.input_after && has(stem + layout.answer_after))
                    imported.emplace_back((folder == layout.input_before ? "" : "sample/") +
                                              stem.substr(folder.size()),
                                          ours.count(path) != 0);
            }
    } else {
        std::smatch count;
        // The added newline lets a count on the first line match its pattern. The text is kept in
        // a variable because the match results point into it.
        const std::string metadata = has(layout.metadata) ? "\n" + package.at(layout.metadata) : "";
        const int tests =
            std::regex_search(metadata, count, std::regex(layout.count_pattern)) ? std::stoi(count[1]) : 0;
        // Without a metadata file or a count in it, tests is 0 and nothing is imported. A cms
        // count of 35 covers 0 to 34, a polygon one 1 to 35; files numbered beyond that are
        // ignored.
        for (int number = layout.lowest; number < layout.lowest + tests; number++) {
            const std::string input = test_path(format, true, number),
                              answer = test_path(format, false, number);
            const std::string missing = !has(input) ? input : !has(answer) ? answer : "";
            // A file missing up to the count fails the judge's import whole.
            if (!missing.empty())
                return std::string("the judge will import no tests: its import fails at ")
                    .append(dir)
                    .append("/")
                    .append(missing)
                    .append(", which is missing")
                    .append(newline);
            // The input's path alone decides whose test it is.
            imported.emplace_back(number_name(format, number), ours.count(input) != 0);
        }
    }
    std::string line =
        "the judge will import " +
        (imported.empty() ? std::string("no tests")
                          : std::to_string(imported.size()) + (imported.size() == 1 ? " test" : " tests"));
    // Runs of one origin, their numbers that follow each other as ranges.
    const auto follows = [](const std::string &one, const std::string &next) {
        // Only names made of digits form ranges, which also keeps stoll from text it cannot read.
        // "09" is followed by "10", but "sample/1" and "sample/2" are listed apart.
        const bool numbers = !one.empty() && !next.empty() &&
                             one.find_first_not_of("0123456789") == std::string::npos &&
                             next.find_first_not_of("0123456789") == std::string::npos;
        return numbers && std::stoll(next) == std::stoll(one) + 1;
    };
    // The outer loop cuts the list where the origin changes, the inner one cuts each run into
    // ranges; end and to are both inclusive. With 01 and 02 from elsewhere and 15 and 16 ours, the
    // line ends ": 01-02 not from this export, 15-16 this set's".
    for (size_t start = 0; start < imported.size();) {
        size_t end = start;
        while (end + 1 < imported.size() && imported[end + 1].second == imported[start].second)
            end++;
        line += start == 0 ? ": " : ", ";
        for (size_t from = start; from <= end;) {
            size_t to = from;
            while (to < end && follows(imported[to].first, imported[to + 1].first))
                to++;
            line += (from == start ? "" : ", ") + imported[from].first +
                    (to > from ? "-" + imported[to].first : "");
            from = to + 1;
        }
        line += imported[start].second ? " this set's" : " not from this export";
        start = end + 1;
    }
    return line + newline;
}

void expect_valid_test(const fs::path &dir, int N) {
    SCOPED_TRACE("test " + std::to_string(N));
    const std::string input = read_file(dir / in_name(N));
    const Lines lines = lines_of(input);
    // Checks that the file starts with the count and the platform's ending. lines_of gives no
    // lines for a count out of range, so a file starting with 101 is held against "0" and fails
    // when count_modulus is 101.
    ASSERT_EQ(input.rfind(std::to_string(lines.size()) + newline, 0), 0u)
        << "line count from 0 to " << count_modulus - 1 << ", not " << input.substr(0, input.find('\n'));
    // 1 <= a is tested first so that b % a never divides by zero.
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
    // The seed is a calendar second, so every second the run may have started in is tried, both
    // ends included. All the files must come from the same one; a mixture of two runs matches
    // none.
    for (std::time_t second = earliest; second <= latest; second++)
        if (found == files_from_seed(static_cast<unsigned>(second)))
            return;
    ADD_FAILURE() << "the files are those of no second from " << earliest << " to " << latest;
}

void expect_stopped_at(const fs::path &dir, const Outcome &result, const std::string &blocked,
                       const std::string &reason) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // With no reason given, any text that stays on one line will do. regex_match takes the whole
    // of standard error, so a second message fails.
    const std::string because = reason.empty() ? "[^\r\n]+" : regex_literal(reason);
    EXPECT_TRUE(std::regex_match(
        result.err, std::regex("ratiogen: " + regex_literal(blocked) + ": " + because + newline)))
        << result.err;

    const std::vector<std::string> order = all_files();
    // blocked must be a name from all_files. Those before it must exist and those after it must
    // not; the blocked name itself is left unchecked, as something may stand in its place.
    const auto at = std::find(order.begin(), order.end(), blocked);
    const Entries left = entries(dir);
    for (auto name = order.begin(); name != order.end(); ++name) {
        if (name != at) {
            EXPECT_EQ(left.count(*name), name < at ? 1u : 0u) << *name;
        }
    }
    // Drops the leading dot, and stoi stops at the next one: ".17.out" gives 17. Only the tests
    // before it are checked for content, since this one may be half written.
    const int blocked_test = std::stoi(blocked.substr(1));
    for (int N = first_test; N < blocked_test; N++)
        expect_valid_test(dir, N);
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
        // Continues after the range just written. The numbers must come in ascending order to be
        // joined, and an empty list gives an empty text.
        i = last;
    }
    return text;
}
