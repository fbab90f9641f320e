#include "check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "output.h"
#include "set.h"
#include "tally.h"

namespace {

#ifdef _WIN32
constexpr bool crlf_platform = true;
constexpr int read_flags = O_RDONLY | O_BINARY; // the bytes as stored, CR LF and all
#else
constexpr bool crlf_platform = false;
constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC; // a FIFO must not hold the check up
#endif
const std::string newline = crlf_platform ? "\r\n" : "\n";

constexpr size_t digits(int value) { return value < 10 ? 1 : 1 + digits(value / 10); }
// The largest files a run writes: files are read no further than one byte
// past these, so a huge one is a quick fault.
constexpr size_t ending = crlf_platform ? 2 : 1;
constexpr size_t largest_input =
    digits(count_modulus - 1) + ending +
    (count_modulus - 1) * (digits(a_modulus) + 1 + digits(a_modulus * k_modulus) + ending);
constexpr size_t largest_answer = digits(count_modulus - 1);

// The first fault found in a file: the line it is on (0 where none
// applies) and what is wrong.
struct Fault {
    int line = 0;
    std::string what;
};
using Verdict = std::optional<Fault>;

// A row of the table: "-" where a value could not be read.
struct Row {
    std::string lines = "-", answer = "-", multiplier = "-";
    bool ok = true;
};

// Text from a file, shown as it is where it is printable, short enough for one line.
std::string quoted(const std::string &text) {
    constexpr size_t shown = 40;
    std::string out = "\"";
    for (const char c : text.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7e) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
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
Verdict read_file(const std::string &name, size_t limit, std::string &bytes) {
    const int fd = open(name.c_str(), read_flags);
    struct stat status {};
    if (fd < 0) {
        // Windows will not open a directory, and names it only as "Permission denied".
        const std::string reason = std::strerror(errno);
        return Fault{0, stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)
                            ? "a directory, not a regular file"
                            : reason};
    }
    Verdict verdict;
    if (fstat(fd, &status) != 0)
        verdict = Fault{0, std::strerror(errno)};
    else if (S_ISDIR(status.st_mode))
        verdict = Fault{0, "a directory, not a regular file"};
    else if (S_ISFIFO(status.st_mode))
        verdict = Fault{0, "a FIFO, not a regular file"};
    else if (!S_ISREG(status.st_mode))
        verdict = Fault{0, "a device, not a regular file"};
    bytes.resize(limit + 1);
    size_t size = 0;
    while (!verdict && size < bytes.size()) {
        const auto got = read(fd, &bytes[size], static_cast<unsigned>(bytes.size() - size));
        if (got < 0)
            verdict = Fault{0, std::strerror(errno)};
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
    }
    bytes.resize(size);
    close(fd);
    return verdict;
}

// Reads input files line by line: each line's text, and whether it ends as
// this platform's lines do.
class Lines {
  public:
    explicit Lines(const std::string &text) : text(text) {}
    int number() const { return line; }
    bool at_end() const { return at == text.size(); }

    // The next line's text, without its line ending; ending() then judges that.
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

    Verdict ending() const {
        if (!ended)
            return Fault{line, "the file ends inside this line, with no line ending"};
        if (crlf != crlf_platform)
            return Fault{line, crlf_platform
                                   ? "a line ends with LF; this platform's files end lines with CR LF"
                                   : "a line ends with CR LF; this platform's files end lines with LF"};
        return std::nullopt;
    }

  private:
    const std::string &text;
    size_t at = 0;
    int line = 0;
    bool ended = false, crlf = false;
};

// Checks an input file's layout and ranges line by line, tallying its pairs
// as a run does, and fills in the row with what it could read.
Verdict check_input(const std::string &text, Row &row) {
    Lines lines(text);
    if (lines.at_end())
        return Fault{1, "expected the count of pairs, the file is empty"};
    const std::string first = lines.next();
    const int n = number(first);
    if (n < 0 || n >= count_modulus)
        return Fault{1, "expected the count of pairs, 0 to " + std::to_string(count_modulus - 1) +
                            ", found " + quoted(first)};
    row.lines = std::to_string(n);
    if (Verdict fault = lines.ending())
        return fault;
    A.clear();
    int mx = 0;
    for (int read = 0; read < n; read++) {
        if (lines.at_end())
            return Fault{lines.number() + 1, "the count says " + std::to_string(n) +
                                                 " pairs, the file ends after " + std::to_string(read)};
        const std::string pair = lines.next();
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
        tally(a, b, mx);
    }
    if (!lines.at_end())
        return Fault{lines.number() + 1,
                     "the count says " + std::to_string(n) + " pairs, the file goes on after them"};
    row.answer = std::to_string(mx);
    // The smallest multiplier that the answer's lines share: each key is (1, k),
    // in order of k, since b is k times a.
    for (const auto &[pair, count] : A) {
        if (count == mx) {
            row.multiplier = std::to_string(pair.second);
            break;
        }
    }
    return std::nullopt;
}

// Where two valid input files part: the first line that differs.
Verdict compare_input(const std::string &found, const std::string &written, unsigned seed) {
    size_t at = 0;
    for (int line = 1;; line++) {
        const size_t found_end = found.find(newline, at), written_end = written.find(newline, at);
        const std::string has = found.substr(at, found_end - at),
                          writes = written.substr(at, written_end - at);
        if (has != writes)
            return Fault{line, "seed " + std::to_string(seed) + " writes " + quoted(writes) +
                                   " there, the file has " + quoted(has)};
        if (found_end == std::string::npos)
            return std::nullopt;
        at = found_end + newline.size();
    }
}

void report(const std::string &name, const Verdict &fault, Row &row) {
    if (!fault)
        return;
    row.ok = false;
    if (fault->line > 0)
        std::fprintf(stderr, "ratiogen: %s:%d: %s\n", name.c_str(), fault->line, fault->what.c_str());
    else
        std::fprintf(stderr, "ratiogen: %s: %s\n", name.c_str(), fault->what.c_str());
}

Row check_test(int N, const std::optional<unsigned> &seed) {
    const std::string input_name = "." + std::to_string(N) + ".in",
                      answer_name = "." + std::to_string(N) + ".out";
    Row row;
    std::string input, answer;
    Verdict fault = read_file(input_name, largest_input, input);
    if (!fault)
        fault = check_input(input, row);
    const bool input_valid = !fault;
    if (!fault && seed && input != kept_files().at(input_name))
        fault = compare_input(input, kept_files().at(input_name), *seed);
    report(input_name, fault, row);

    fault = read_file(answer_name, largest_answer, answer);
    if (!fault && input_valid && answer != row.answer)
        fault = Fault{0, number(answer) >= 0
                             ? "holds " + answer + ", the answer of " + input_name + " is " + row.answer
                             : "expected the answer of " + input_name + ", " + row.answer +
                                   ", alone, found " + quoted(answer)};
    if (!fault && !input_valid && number(answer) < 0)
        fault = Fault{0, "expected a number alone, found " + quoted(answer)};
    if (!fault && seed && answer != kept_files().at(answer_name))
        fault = Fault{0, "seed " + std::to_string(*seed) + " writes " + kept_files().at(answer_name) +
                             ", the file has " + answer};
    report(answer_name, fault, row);
    return row;
}

} // namespace

int check_set(const std::optional<unsigned> &seed) {
    std::string table = "test lines answer multiplier result\n";
    int failed = 0;
    for (int N = first_test; N <= last_test; N++) {
        const Row row = check_test(N, seed);
        char line[128];
        std::snprintf(line, sizeof line, "%-4d %-5s %-6s %-10s %s\n", N, row.lines.c_str(),
                      row.answer.c_str(), row.multiplier.c_str(), row.ok ? "ok" : "FAILED");
        table += line;
        failed += row.ok ? 0 : 1;
    }
    table += std::to_string(last_test - first_test + 1) +
             " tests checked: " + (failed == 0 ? std::string("all ok") : std::to_string(failed) + " FAILED") +
             "\n";
    print(table);
    return failed == 0 ? 0 : 1;
}
