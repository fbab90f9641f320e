#include "check.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "output.h"
#include "platform.h"
#include "set.h"
#include "tally.h"

namespace {

#ifdef _WIN32
constexpr int read_flags = O_RDONLY | O_BINARY; // the bytes as stored, CR LF and all
#else
constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC; // a FIFO must not hold the check up
#endif

constexpr size_t digits(int value) { return value < 10 ? 1 : 1 + digits(value / 10); }
// The largest files a run writes, on either platform (so that a set of the
// other one can be read whole): files are read no further than one byte past
// these (answers two, to tell one that goes on), so a huge one is a quick
// fault.
constexpr size_t largest_input =
    digits(count_modulus - 1) + 2 +
    (count_modulus - 1) * (digits(a_modulus) + 1 + digits(a_modulus * k_modulus) + 2);
constexpr size_t largest_answer = digits(count_modulus - 1);

// The first fault found in a file: the line it is on (0 where none
// applies) and what is wrong.
struct Fault {
    int line = 0;
    std::string what;
};
using Verdict = std::optional<Fault>;

// A file as read: its bytes (up to the limit and one past), when it was last
// written, and why it could not be read.
struct File {
    bool exists = false;
    bool whole = true; // false where the file goes on past what was read
    std::time_t written = 0;
    std::string bytes;
    Verdict fault;
};
std::map<std::string, File> files;

// What a check found of a test. Its pairs, once its input is whole, give the
// bounds that the set reaches.
struct Test {
    std::string lines = "-", answer = "-", multiplier = "-"; // "-" where a value could not be read
    std::vector<std::pair<int, int>> pairs;
    bool input_whole = false; // of the right form; the answer too, in answer_whole
    bool answer_whole = false;
    Verdict input_fault, answer_fault;
    bool of_another_run = false; // in a mixed set, whole but not of the set's seed
    bool ok() const { return !input_fault && !answer_fault && !of_another_run; }
};

// Text from a file, shown as it is where it is printable, short enough for
// one line. A hex digit right after an escape is escaped too, so that each
// escape reads as one byte.
std::string quoted(const std::string &text) {
    constexpr size_t shown = 40;
    std::string out = "\"";
    bool escaped = false;
    for (const char c : text.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e || (escaped && std::isxdigit(byte))) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
            escaped = true;
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
        escaped = false;
    }
    return out + (text.size() > shown ? "\"..." : "\"");
}

// A number as a run writes it: decimal digits, no sign, no leading zero, and
// no more digits than the largest a run writes. Its value, or -1.
int number(const std::string &text) {
    if (text.empty() || text.size() > digits(a_modulus * k_modulus) || (text[0] == '0' && text.size() > 1))
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The bytes of the file, up to one past limit. Opened without blocking, and
// read only when what was opened is a regular file (not a FIFO, a device or a
// directory: stat before opening would race with whatever replaces it).
File read_file(const std::string &name, size_t limit) {
    File file;
    const int fd = open(name.c_str(), read_flags);
    struct stat status {};
    if (fd < 0) {
        file.exists = errno != ENOENT;
        file.fault = Fault{0, open_failure(name.c_str())};
        return file;
    }
    file.exists = true;
    if (fstat(fd, &status) != 0)
        file.fault = Fault{0, std::strerror(errno)};
    else if (irregular(status))
        file.fault = Fault{0, irregular(status)};
    file.written = status.st_mtime;
    file.bytes.resize(limit + 1);
    size_t size = 0;
    while (!file.fault && size < file.bytes.size()) {
        const auto got = read(fd, &file.bytes[size], static_cast<unsigned>(file.bytes.size() - size));
        if (got < 0)
            file.fault = Fault{0, std::strerror(errno)};
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
    }
    file.whole = size <= limit;
    file.bytes.resize(size);
    close(fd);
    return file;
}

// Text that is not the ASCII a run writes, named for what it is.
Verdict encoding(const std::string &bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return Fault{0, "the file starts with a UTF-8 byte-order mark"};
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF"})
        if (bytes.rfind(mark, 0) == 0) {
            char what[128];
            std::snprintf(
                what, sizeof what,
                "the file is UTF-16 text (it starts with the bytes %02X %02X); the program writes ASCII",
                static_cast<unsigned char>(mark[0]), static_cast<unsigned char>(mark[1]));
            return Fault{0, what};
        }
    return std::nullopt;
}

// Reads input files line by line: each line's text, and whether it ends as
// the lines of the platform whose newline is given do.
class Lines {
  public:
    Lines(const File &file, const std::string &newline)
        : file(file), text(file.bytes), crlf_wanted(newline == "\r\n") {}
    int number() const { return line; }
    bool at_end() const { return at == text.size(); }

    // The next line's text, without its line ending; cut() and ending() then judge that.
    std::string next() {
        line++;
        const size_t end = text.find('\n', at);
        std::string content = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        ended = end != std::string::npos;
        crlf = ended && !content.empty() && content.back() == '\r';
        if (crlf)
            content.pop_back();
        at = ended ? end + 1 : text.size();
        return content;
    }

    // A last line with no line ending was cut short, whatever it holds
    // (a CR without its LF included), unless the check stopped reading there.
    Verdict cut() const {
        if (!ended && file.whole)
            return Fault{line, "the file ends inside this line, with no line ending"};
        return std::nullopt;
    }

    Verdict ending() const {
        if (crlf != crlf_wanted)
            return Fault{line, crlf_wanted
                                   ? "a line ends with LF; this platform's files end lines with CR LF"
                                   : "a line ends with CR LF; this platform's files end lines with LF"};
        return std::nullopt;
    }

  private:
    const File &file;
    const std::string &text;
    const bool crlf_wanted;
    size_t at = 0;
    int line = 0;
    bool ended = false, crlf = false;
};

// Checks an input file's layout and ranges line by line, with the line
// ending given, and fills in the test with what it could read.
Verdict check_input(const File &file, const std::string &newline, Test &test) {
    Lines lines(file, newline);
    if (lines.at_end())
        return Fault{1, "expected the count of pairs, the file is empty"};
    const std::string first = lines.next();
    if (Verdict fault = lines.cut())
        return fault;
    const int n = number(first);
    if (n < 0 || n >= count_modulus)
        return Fault{1, "expected the count of pairs, 0 to " + std::to_string(count_modulus - 1) +
                            ", found " + quoted(first)};
    test.lines = std::to_string(n);
    if (Verdict fault = lines.ending())
        return fault;
    test.pairs.clear();
    for (int read = 0; read < n; read++) {
        if (lines.at_end())
            return Fault{lines.number() + 1, "the count says " + std::to_string(n) +
                                                 " pairs, the file ends after " + std::to_string(read)};
        const std::string pair = lines.next();
        if (Verdict fault = lines.cut())
            return fault;
        const size_t space = pair.find(' ');
        const int a = space == std::string::npos ? -1 : number(pair.substr(0, space));
        const int b = space == std::string::npos ? -1 : number(pair.substr(space + 1));
        if (a < 0 || b < 0)
            return Fault{lines.number(), "expected a pair \"a b\", found " + quoted(pair)};
        if (a < 1 || a > a_modulus)
            return Fault{lines.number(),
                         "expected a from 1 to " + std::to_string(a_modulus) + ", found " + quoted(pair)};
        if (b % a != 0 || b < a || b > k_modulus * a)
            return Fault{lines.number(), "expected b a multiple of " + std::to_string(a) + " from " +
                                             std::to_string(a) + " to " + std::to_string(k_modulus * a) +
                                             ", found " + quoted(pair)};
        if (Verdict fault = lines.ending())
            return fault;
        test.pairs.emplace_back(a, b);
    }
    if (!lines.at_end())
        return Fault{lines.number() + 1,
                     "the count says " + std::to_string(n) + " pairs, the file goes on after them"};
    A.clear();
    int mx = 0;
    for (const auto &[a, b] : test.pairs)
        tally(a, b, mx);
    test.answer = std::to_string(mx);
    // The smallest multiplier that the answer's lines share: each key is (1, k),
    // in order of k, since b is k times a.
    for (const auto &[pair, count] : A) {
        if (count == mx) {
            test.multiplier = std::to_string(pair.second);
            break;
        }
    }
    return std::nullopt;
}

// An answer file against its input's answer, or by its form alone where the
// input could not be read.
Verdict check_answer(const File &file, const std::string &input_name, const Test &test) {
    const std::string &answer = file.bytes;
    if (answer.size() > largest_answer)
        return Fault{0, "holds " + quoted(answer.substr(0, largest_answer + 1)) +
                            (answer.size() > largest_answer + 1 ? "..." : "") +
                            ", more than an answer can be"};
    const int value = number(answer);
    if (test.input_whole && answer != test.answer)
        return Fault{0, value >= 0
                            ? "holds " + answer + ", the answer of " + input_name + " is " + test.answer
                            : "expected the answer of " + input_name + ", " + test.answer +
                                  ", alone, found " + quoted(answer)};
    if (!test.input_whole && (value < 0 || value >= count_modulus))
        return Fault{0, "expected an answer from 0 to " + std::to_string(count_modulus - 1) +
                            " alone, found " + quoted(answer)};
    return std::nullopt;
}

// Where two whole input files part: the first line that differs.
Fault compare_input(const std::string &found, const std::string &written, unsigned seed) {
    const std::string newline = stored_newline();
    size_t at = 0;
    for (int line = 1;; line++) {
        const size_t found_end = found.find(newline, at), written_end = written.find(newline, at);
        const std::string has = found.substr(at, found_end - at),
                          writes = written.substr(at, written_end - at);
        if (has != writes || found_end == std::string::npos)
            return Fault{line, "seed " + std::to_string(seed) + " writes " + quoted(writes) +
                                   " there, the file has " + quoted(has)};
        at = found_end + newline.size();
    }
}

// The files seed writes on the target platform, drawn in memory by the code
// that writes them.
std::map<std::string, std::string> set_of(unsigned seed) {
    keep_in_memory();
    write_set(seed);
    return kept_files();
}

// Compares each whole test with the files of the seed given.
void compare_with_seed(std::vector<Test> &tests, unsigned seed) {
    const std::map<std::string, std::string> written = set_of(seed);
    for (int N = first_test; N <= last_test; N++) {
        Test &test = tests[N - first_test];
        const std::string &input = files[in_name(N)].bytes, &answer = files[out_name(N)].bytes;
        if (test.input_whole && input != written.at(in_name(N)))
            test.input_fault = compare_input(input, written.at(in_name(N)), seed);
        if (test.answer_whole && answer != written.at(out_name(N)))
            test.answer_fault = Fault{0, "seed " + std::to_string(seed) + " writes " +
                                             written.at(out_name(N)) + ", the file has " + answer};
    }
}

// Test numbers as ranges: "15-17, 20".
std::string ranges(const std::vector<int> &numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); i++) {
        size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            last++;
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (last > i)
            text += "-" + std::to_string(numbers[last]);
        i = last;
    }
    return text;
}

// Finds the seed of the set among the seconds its files were written in: a
// run seeds with the second it starts in and writes its files then or just
// after, and some file systems keep times to two seconds. The newest seed
// with tests is the set's, as the last run that wrote there; tests of an
// older seed, or of none and older than it, were left by an earlier run, and
// the set is mixed. A test with no pairs is too common to tell a seed on its
// own: it is a seed's only beside that seed's tests with pairs. Returns the
// seed line.
std::string find_seed(std::vector<Test> &tests) {
    std::set<unsigned> candidates;
    for (const auto &[name, file] : files)
        for (std::time_t second = file.written - 2; file.written > 0 && second <= file.written + 1; second++)
            if (second >= 0 && second <= std::time_t{0xFFFFFFFF})
                candidates.insert(static_cast<unsigned>(second));
    std::map<int, std::set<unsigned>> seeds_of; // test N's seeds, for each whole test
    for (const unsigned candidate : candidates) {
        const std::map<std::string, std::string> written = set_of(candidate);
        for (int N = first_test; N <= last_test; N++)
            if (tests[N - first_test].ok() && files[in_name(N)].bytes == written.at(in_name(N)) &&
                files[out_name(N)].bytes == written.at(out_name(N)))
                seeds_of[N].insert(candidate);
    }
    // A test with no pairs is a seed's only where that seed has tests with pairs.
    std::set<unsigned> with_pairs;
    for (const auto &[N, seeds] : seeds_of)
        if (!tests[N - first_test].pairs.empty())
            with_pairs.insert(seeds.begin(), seeds.end());
    if (with_pairs.empty())
        return "seed: not found from the files' times";
    const unsigned newest = *with_pairs.rbegin();

    std::map<unsigned, std::vector<int>, std::greater<>> runs; // tests by seed, the set's seed first
    std::vector<int> of_older_run;
    for (int N = first_test; N <= last_test; N++) {
        if (!tests[N - first_test].ok())
            continue;
        std::set<unsigned> seeds;
        for (const unsigned seed : seeds_of[N])
            if (with_pairs.count(seed))
                seeds.insert(seed);
        if (seeds.count(newest))
            runs[newest].push_back(N);
        else if (!seeds.empty())
            runs[*seeds.rbegin()].push_back(N);
        else if (std::min(files[in_name(N)].written, files[out_name(N)].written) + 2 <
                 static_cast<std::time_t>(newest))
            of_older_run.push_back(N);
    }
    const std::vector<int> &of_seed = runs[newest];
    if (runs.size() > 1 || !of_older_run.empty()) {
        std::string mixed = "the set mixes " + std::to_string(runs.size() + (of_older_run.empty() ? 0 : 1)) +
                            " runs: " + (of_seed.size() == 1 ? "test " : "tests ") + ranges(of_seed) +
                            (of_seed.size() == 1 ? " is" : " are") + " seed " + std::to_string(newest) + "'s";
        for (const auto &[seed, numbers] : runs)
            if (seed != newest)
                mixed += ", " + ranges(numbers) + " seed " + std::to_string(seed) + "'s";
        if (!of_older_run.empty())
            mixed += ", " + ranges(of_older_run) + " an older run's";
        complain(mixed + "; run ratiogen again");
        for (int N = first_test; N <= last_test; N++)
            if (std::find(of_seed.begin(), of_seed.end(), N) == of_seed.end())
                tests[N - first_test].of_another_run = true;
    }
    const int of_set = static_cast<int>(of_seed.size());
    return "seed: " + std::to_string(newest) +
           (of_set == test_count
                ? ""
                : " for " + std::to_string(of_set) + " of " + std::to_string(test_count) + " tests");
}

// The edges of the draws that no whole input reaches: what a setter may want
// to add by hand.
std::string bounds_line(const std::vector<Test> &tests) {
    std::set<std::string> reached;
    for (const Test &test : tests) {
        if (test.input_fault)
            continue;
        reached.insert("n=" + std::to_string(test.pairs.size()));
        for (const auto &[a, b] : test.pairs) {
            reached.insert("a=" + std::to_string(a));
            reached.insert("k=" + std::to_string(b / a));
        }
    }
    std::string missed;
    for (const std::string &bound :
         {std::string("n=0"), "n=" + std::to_string(count_modulus - 1), std::string("a=1"),
          "a=" + std::to_string(a_modulus), std::string("k=1"), "k=" + std::to_string(k_modulus)})
        if (!reached.count(bound))
            missed += (missed.empty() ? "" : ", ") + bound;
    return missed.empty() ? "bounds: all reached" : "bounds not reached: " + missed;
}

void report(const std::string &name, const Verdict &fault) {
    if (!fault)
        return;
    if (fault->line > 0)
        complain(name + ":" + std::to_string(fault->line) + ": " + fault->what);
    else
        complain(name + ": " + fault->what);
}

// Reads and judges test N's files by their form, on the target platform.
Test check_test(int N) {
    const std::string newline = stored_newline();
    Test test;
    File &input = files[in_name(N)] = read_file(in_name(N), largest_input);
    File &answer = files[out_name(N)] = read_file(out_name(N), largest_answer + 1);
    test.input_fault = input.fault ? input.fault : encoding(input.bytes);
    if (!test.input_fault)
        test.input_fault = check_input(input, newline, test);
    test.input_whole = !test.input_fault;
    test.answer_fault = answer.fault ? answer.fault : encoding(answer.bytes);
    if (!test.answer_fault)
        test.answer_fault = check_answer(answer, in_name(N), test);
    test.answer_whole = !test.answer_fault;
    return test;
}

// Whether every input file is whole once read with the other platform's line
// endings, and so the other platform's.
bool all_of_the_other_platform(const std::vector<Test> &tests) {
    const std::string other = target == Platform::Windows ? "\n" : "\r\n";
    for (int N = first_test; N <= last_test; N++) {
        Test as_other;
        const File &input = files[in_name(N)];
        if (tests[N - first_test].input_whole || input.fault || check_input(input, other, as_other))
            return false;
    }
    return true;
}

} // namespace

std::string in_name(int N) { return "." + std::to_string(N) + ".in"; }
std::string out_name(int N) { return "." + std::to_string(N) + ".out"; }

const std::string &checked_file(const std::string &name) { return files.at(name).bytes; }

int check_set(const std::optional<unsigned> &seed) {
    std::vector<Test> tests;
    bool any_file = false;
    for (int N = first_test; N <= last_test; N++) {
        tests.push_back(check_test(N));
        any_file = any_file || files[in_name(N)].exists || files[out_name(N)].exists;
    }
    const bool other_platform = all_of_the_other_platform(tests);
    if (!any_file)
        complain("no set here: none of " + in_name(first_test) + " to " + out_name(last_test) + " exists");
    else if (other_platform)
        complain(
            target == Platform::Windows
                ? "every input file ends its lines with LF, as the Linux program writes them: check with "
                  "--platform=linux, or convert them with unix2dos"
                : "every input file ends its lines with CR LF, as the Windows program writes them: check "
                  "with --platform=windows, or convert them with dos2unix");
    if (seed)
        compare_with_seed(tests, *seed);
    for (int N = first_test; any_file && N <= last_test; N++) {
        if (!other_platform)
            report(in_name(N), tests[N - first_test].input_fault);
        report(out_name(N), tests[N - first_test].answer_fault);
    }
    const std::string seed_line = seed ? "seed: " + std::to_string(*seed) : find_seed(tests);

    std::string table = "test lines answer multiplier result\n";
    int failed = 0;
    for (int N = first_test; N <= last_test; N++) {
        const Test &test = tests[N - first_test];
        char line[128];
        std::snprintf(line, sizeof line, "%-4d %-5s %-6s %-10s %s\n", N, test.lines.c_str(),
                      test.answer.c_str(), test.multiplier.c_str(), test.ok() ? "ok" : "FAILED");
        table += line;
        failed += test.ok() ? 0 : 1;
    }
    table += std::to_string(test_count) +
             " tests checked: " + (failed == 0 ? std::string("all ok") : std::to_string(failed) + " FAILED") +
             "\n" + bounds_line(tests) + "\n" + seed_line + "\n";
    print(table);
    return failed == 0 ? 0 : 1;
}
