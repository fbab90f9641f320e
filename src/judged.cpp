#include "judged.h"

#include <algorithm>

#include "tally.h"
#include "text.h"

namespace {

// The value of a number as judges' validators take one: decimal digits, no sign, no
// leading zero, below 2^31. Its value, or -1.
long long number(std::string_view text) {
    const std::optional<std::uint64_t> value = decimal(text);
    if (!value || (text[0] == '0' && text.size() > 1) || *value >= (1ULL << 31))
        return -1;
    return static_cast<long long>(*value);
}

// Line numbers as far as an int counts them.
int line_number(long long line) { return static_cast<int>(std::min<long long>(line, 1 << 30)); }

// Where a line ends otherwise than judges read one: with no newline at all,
// or in CR LF where only LF is read. A CR LF that is read is taken off.
Verdict ending_fault(std::string_view &content, bool ended, bool crlf, int line) {
    if (!ended)
        return Fault{line, "expected a newline at the end of the line, found the end of the file"};
    if (!content.empty() && content.back() == '\r') {
        if (!crlf)
            return Fault{line, "a line ends with CR LF; judges read files whose lines end with LF"};
        content.remove_suffix(1);
    }
    return std::nullopt;
}

// The numbers of a right line "a b" read in one pass, as most lines are:
// false for any other, whose fault read_pair names.
bool right_pair(std::string_view line, long long &a, long long &b) {
    size_t at = 0;
    const auto number_at = [&](long long &value) {
        const size_t start = at;
        value = 0;
        while (at < line.size() && at - start < 10 && line[at] >= '0' && line[at] <= '9')
            value = value * 10 + (line[at++] - '0');
        return at > start && (line[start] != '0' || at - start == 1) && value > 0 && value < (1LL << 31);
    };
    if (!number_at(a) || at == line.size() || line[at++] != ' ' || !number_at(b) || at != line.size())
        return false;
    return b % a == 0;
}

// A line "a b" of two numbers, b a multiple of a; its fault otherwise.
Verdict read_pair(std::string_view content, int line, long long &a, long long &b) {
    const size_t space = content.find(' ');
    a = space == std::string_view::npos ? -1 : number(content.substr(0, space));
    b = space == std::string_view::npos ? -1 : number(content.substr(space + 1));
    if (a < 1 || b < 1)
        return Fault{line, "expected a pair \"a b\", found " + quoted(std::string(content))};
    if (b % a != 0)
        return Fault{line, "expected b a multiple of " + std::to_string(a) + ", found " +
                               quoted(std::string(content))};
    return std::nullopt;
}

} // namespace

bool TextLines::next(std::string_view &content, bool &ended) {
    if (at == text.size())
        return false;
    const size_t end = text.find('\n', at);
    content = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    ended = end != std::string_view::npos;
    return true;
}

JudgedInput read_judged_input(LineSource &lines, bool crlf, const std::function<void(int, int)> &take_pair) {
    JudgedInput read;
    std::string_view content;
    bool ended = false;
    // The fault of an input that ends before the line it needs, where it
    // was read to its end, and the reason where it could not be read.
    const auto cut_short = [&](int line, const std::string &expected) {
        return lines.failure.empty() ? Fault{line, expected} : Fault{0, lines.failure};
    };
    if (!lines.next(content, ended)) {
        read.fault = cut_short(1, "expected the count of pairs, found an empty file");
        return read;
    }
    if ((read.fault = ending_fault(content, ended, crlf, 1)))
        return read;
    const long long count = number(content);
    if (count < 0) {
        read.fault = Fault{1, "expected the count of pairs, found " + quoted(std::string(content))};
        return read;
    }
    read.count = count;
    for (long long i = 0; i < count; i++) {
        const int line = line_number(i + 2);
        long long a = 0, b = 0;
        if (!lines.next(content, ended))
            read.fault =
                cut_short(line, "expected " + std::to_string(count) + " pairs, found " + std::to_string(i));
        else if (!(read.fault = ending_fault(content, ended, crlf, line)) && !right_pair(content, a, b))
            read.fault = read_pair(content, line, a, b);
        if (read.fault)
            return read;
        take_pair(static_cast<int>(a), static_cast<int>(b));
    }
    if (lines.next(content, ended))
        read.fault =
            Fault{line_number(count + 2), "expected the end of the file after " + std::to_string(count) +
                                              (count == 1 ? " pair, found " : " pairs, found ") +
                                              quoted(std::string(content))};
    else if (!lines.failure.empty())
        read.fault = Fault{0, lines.failure};
    return read;
}

namespace {

// Judges an input file, filling in test's count, pairs and fault; returns
// its answer, where its input is whole.
std::optional<long long> judge_input(const FileRead &input, bool crlf, JudgedTest &test) {
    PairTally tally;
    if (!input.failure.empty())
        test.input_fault = Fault{0, input.failure};
    else if (!input.whole)
        test.input_fault =
            Fault{0, "too large to check: over " + std::to_string(largest_package_input >> 20) + " MiB"};
    else {
        TextLines lines(input.bytes);
        const JudgedInput read = read_judged_input(lines, crlf, [&](int a, int b) {
            test.pairs.emplace_back(a, b);
            tally.add(a, b);
        });
        test.input_fault = read.fault;
        if (read.count)
            test.lines = *read.count;
    }
    test.input_whole = !test.input_fault;
    return test.input_whole ? std::optional<long long>(tally.largest()) : std::nullopt;
}

} // namespace

JudgedTest judge_package_test(const FileRead &input, const FileRead &answer, const std::string &input_name) {
    JudgedTest test;
    const std::optional<long long> answer_of_input = judge_input(input, false, test);
    const std::string expected = answer_of_input ? std::to_string(*answer_of_input) : "";
    if (!answer.failure.empty())
        test.answer_fault = Fault{0, answer.failure};
    else if (answer_of_input && answer.bytes == expected + "\n")
        test.answer = answer_of_input;
    else if (answer_of_input)
        test.answer_fault = Fault{0, "expected the answer of " + input_name + ", " + expected +
                                         ", then a newline, found " + quoted(answer.bytes)};
    return test;
}

JudgedTest judge_hand_made_test(const FileRead &input, const FileRead &answer, const std::string &input_name,
                                bool crlf) {
    JudgedTest test;
    const std::optional<long long> answer_of_input = judge_input(input, crlf, test);
    const std::string expected = answer_of_input ? std::to_string(*answer_of_input) : "";
    if (answer.exists && !answer.failure.empty())
        test.answer_fault = Fault{0, answer.failure};
    else if (answer_of_input &&
             (!answer.exists || answer.bytes == expected || answer.bytes == expected + "\n" ||
              (crlf && answer.bytes == expected + "\r\n")))
        test.answer = answer_of_input;
    else if (answer_of_input)
        test.answer_fault = Fault{0, "expected the answer of " + input_name + ", " + expected +
                                         ", with or without a newline, found " + quoted(answer.bytes)};
    return test;
}
