/*
 * Checks a package's test as a judge would read it, apart from the stricter rules for a run's own
 * files. judge_package_test has judge_input parse the count and pairs through next_line and
 * number, then recomputes the answer from those pairs and compares the answer file with it byte
 * for byte. The pairs are complete only when judge_input returns no fault, so the answer is
 * recomputed only then.
 */
#include "judged.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "text.h"

namespace {

// The value of a number as judges' validators take one: decimal digits, no sign, no
// leading zero, below 2^31. Its value, or -1.
long long number(const std::string &text) {
    const std::optional<std::uint64_t> value = decimal(text);
    // The largest value let through is 2147483647, so the later casts of a and b to int lose
    // nothing.
    if (!value || (text[0] == '0' && text.size() > 1) || *value >= (1ULL << 31))
        return -1;
    return static_cast<long long>(*value);
}

// The next line of text from at, without its LF; a fault where it ends
// otherwise (CR LF, or no newline at all).
Verdict next_line(const std::string &text, size_t &at, int line, std::string &content) {
    const size_t end = text.find('\n', at);
    content = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Moves on and leaves content filled even where a fault is returned; the check for text after
    // the last pair relies on that.
    at = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos)
        return Fault{line, "expected a newline at the end of the line, found the end of the file"};
    if (!content.empty() && content.back() == '\r')
        return Fault{line, "a line ends with CR LF; judges read files whose lines end with LF"};
    return std::nullopt;
}

// The input's count and pairs, or its first fault.
Verdict judge_input(const FileRead &file, JudgedTest &test) {
    if (!file.failure.empty())
        return Fault{0, file.failure};
    if (!file.whole)
        return Fault{0, "too large to check: over " + std::to_string(largest_package_input >> 20) + " MiB"};
    std::string content;
    size_t at = 0;
    if (file.bytes.empty())
        return Fault{1, "expected the count of pairs, found an empty file"};
    if (Verdict fault = next_line(file.bytes, at, 1, content))
        return fault;
    const long long count = number(content);
    if (count < 0)
        return Fault{1, "expected the count of pairs, found " + quoted(content)};
    test.lines = std::to_string(count);
    // The count is not trusted for any allocation: a huge one over a short file ends at the first
    // missing line.
    for (long long i = 0; i < count; i++) {
        const int line = static_cast<int>(std::min<long long>(i + 2, 1 << 30));
        if (at == file.bytes.size())
            return Fault{line, "expected " + std::to_string(count) + " pairs, found " + std::to_string(i)};
        if (Verdict fault = next_line(file.bytes, at, line, content))
            return fault;
        const size_t space = content.find(' ');
        const long long a = space == std::string::npos ? -1 : number(content.substr(0, space));
        const long long b = space == std::string::npos ? -1 : number(content.substr(space + 1));
        // Catches malformed numbers (-1) and zeros alike, so b % a below never divides by zero.
        if (a < 1 || b < 1)
            return Fault{line, "expected a pair \"a b\", found " + quoted(content)};
        if (b % a != 0)
            return Fault{line,
                         "expected b a multiple of " + std::to_string(a) + ", found " + quoted(content)};
        test.pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    if (at < file.bytes.size()) {
        // The verdict is dropped on purpose: the line is wanted only for quoting, however it ends.
        next_line(file.bytes, at, 0, content);
        return Fault{static_cast<int>(std::min<long long>(count + 2, 1 << 30)),
                     "expected the end of the file after " + std::to_string(count) +
                         (count == 1 ? " pair, found " : " pairs, found ") + quoted(content)};
    }
    return std::nullopt;
}

// The largest number of pairs equal once each is divided by its gcd.
int answer_of(const std::vector<std::pair<int, int>> &pairs) {
    std::map<std::pair<int, int>, int> counts;
    int largest = 0;
    for (const auto &[a, b] : pairs) {
        // In a whole input b is a multiple of a, so the gcd is a and the key is (1, b / a). Pairs
        // (2, 6), (5, 15) and (4, 4) give (1, 3) twice and (1, 1) once: the result is 2. No pairs
        // give 0.
        const int g = std::gcd(a, b);
        largest = std::max(largest, ++counts[{a / g, b / g}]);
    }
    return largest;
}

} // namespace

JudgedTest judge_package_test(const FileRead &input, const FileRead &answer, const std::string &input_name) {
    JudgedTest test;
    test.input_fault = judge_input(input, test);
    test.input_whole = !test.input_fault;
    // Reported even where the input has a fault, as it needs no expected answer.
    if (!answer.failure.empty()) {
        test.answer_fault = Fault{0, answer.failure};
        return test;
    }
    // Nothing to compare with: the answer stays "-" and gets no fault of its own.
    if (!test.input_whole)
        return test;
    const std::string expected = std::to_string(answer_of(test.pairs));
    // Exactly one LF must follow: "2", "2\r\n" and "2\n\n" all fail where 2 is expected.
    if (answer.bytes == expected + "\n") {
        test.answer = expected;
        return test;
    }
    test.answer_fault = Fault{0, "expected the answer of " + input_name + ", " + expected +
                                     ", then a newline, found " + quoted(answer.bytes)};
    return test;
}
