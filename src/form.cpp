/*
 * Judges a test's input and answer files against the exact form a run writes, and stops at the
 * first fault in each. judge_test leads: it turns away files that could not be read or have a
 * foreign encoding, then has check_input parse the pairs through LineReader, and check_answer
 * compare the answer with the one computed from them. The TestResult carries the state between the
 * two, so the input must be judged first. Where the input is faulty, the answer is held only to
 * its range.
 */
#include "form.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "set_shape.h"
#include "tally.h"
#include "text.h"

namespace {

// The value of a number as a run writes it: decimal digits, no sign, no leading zero. Its
// value, or -1; one too long for an int, INT_MAX, past every bound a run
// draws, so that the bounds' message names it.
int number(const std::string &text) {
    const std::optional<std::uint64_t> value = decimal(text);
    // "0" is a number, but "07" gives -1. Callers take a negative result to mean that the text is
    // no number.
    if (!value || (text[0] == '0' && text.size() > 1))
        return -1;
    return *value > INT_MAX ? INT_MAX : static_cast<int>(*value);
}

// Text that is not the ASCII a run writes, named for what it is.
Verdict encoding(const std::string &bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return Fault{0, "the file starts with a UTF-8 byte-order mark"};
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF"})
        if (bytes.rfind(mark, 0) == 0) {
            char what[128];
            // Without the casts to unsigned char, a byte such as FF could be negative where char
            // is signed, and would print as FFFFFFFF.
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
class LineReader {
  public:
    // Keeps references to the file and its bytes, so the FileRead must outlive the reader.
    LineReader(const FileRead &file, const std::string &newline)
        : file(file), text(file.bytes), crlf_wanted(newline == "\r\n") {}
    int number() const { return line; }
    bool at_end() const { return at == text.size(); }

    // The next line's text, without its line ending; cut() and ending() then judge that.
    std::string next() {
        line++;
        const size_t end = text.find('\n', at);
        std::string content = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        ended = end != std::string::npos;
        // A CR counts as part of the line ending only before an LF; elsewhere it stays in the
        // content, where it spoils the number.
        crlf = ended && !content.empty() && content.back() == '\r';
        if (crlf)
            content.pop_back();
        // Without a newline the rest of the text was this line, so the position goes to the end
        // and at_end() turns true.
        at = ended ? end + 1 : text.size();
        return content;
    }

    // The last line, with no line ending, was cut short, whatever it holds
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
    const FileRead &file;
    const std::string &text;
    const bool crlf_wanted;
    size_t at = 0;
    int line = 0;
    bool ended = false, crlf = false;
};

} // namespace

// Each line is judged in the same order: cut short, then its content, then its line ending. A
// truncated line is thus reported as such and not as a bad number. At a fault, test keeps what was
// read up to there, but gets no answer.
Verdict check_input(const FileRead &file, const std::string &newline, TestResult &test) {
    LineReader lines(file, newline);
    if (lines.at_end())
        return Fault{1, "expected the count of pairs, the file is empty"};
    const std::string first = lines.next();
    if (Verdict fault = lines.cut())
        return fault;
    const int n = number(first);
    // One test refuses text that is no number (-1) and a count too large, INT_MAX for the longest
    // included.
    if (n < 0 || n >= count_modulus)
        return Fault{1, "expected the count of pairs, 0 to " + std::to_string(count_modulus - 1) +
                            ", found " + quoted(first)};
    test.lines = n;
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
        // Splits at the first space; a second one ends up in b's text, which is then no number, so
        // "4 8 1" is refused as no pair.
        const size_t space = pair.find(' ');
        const int a = space == std::string::npos ? -1 : number(pair.substr(0, space));
        const int b = space == std::string::npos ? -1 : number(pair.substr(space + 1));
        if (a < 0 || b < 0)
            return Fault{lines.number(), "expected a pair \"a b\", found " + quoted(pair)};
        // Must come before the check of b, which divides by a: a of 0 would be a division by zero.
        if (a < 1 || a > a_modulus)
            return Fault{lines.number(),
                         "expected a from 1 to " + std::to_string(a_modulus) + ", found " + quoted(pair)};
        // For a = 4, b may be 4, 8, 12 and so on up to k_modulus * 4. 10 leaves a remainder of 2;
        // 0 leaves none, and is refused by b < a.
        if (b % a != 0 || b < a || b > k_modulus * a)
            return Fault{lines.number(), "expected b a multiple of " + std::to_string(a) + " from " +
                                             std::to_string(a) + " to " + std::to_string(k_modulus * a) +
                                             ", found " + quoted(pair)};
        if (Verdict fault = lines.ending())
            return fault;
        test.pairs.emplace_back(a, b);
    }
    // After the last pair nothing may follow, not even an empty line.
    if (!lines.at_end())
        return Fault{lines.number() + 1,
                     "the count says " + std::to_string(n) + " pairs, the file goes on after them"};
    const Answer answer = answer_of(test.pairs);
    test.answer = answer.largest;
    // A test of no pairs still gets an answer, but no multiplier.
    if (!test.pairs.empty())
        test.multiplier = answer.multiplier;
    return std::nullopt;
}

Verdict check_answer(const FileRead &file, const std::string &input_name, const TestResult &test) {
    const std::string &answer = file.bytes;
    // largest_answer is a length in characters. Were it 3, a file of 4 bytes would be quoted
    // whole, and one of 5 as its first 4 and "...".
    if (answer.size() > largest_answer)
        return Fault{0, "holds " + quoted(answer.substr(0, largest_answer + 1)) +
                            (answer.size() > largest_answer + 1 ? "..." : "") +
                            ", more than an answer can be"};
    const int value = number(answer);
    const std::string expected = test.answer ? std::to_string(*test.answer) : "";
    // Compares the whole file as text, so a newline after the right number is a fault too. A plain
    // number is reported as a wrong answer, and other text as not being an answer alone.
    if (test.input_whole && answer != expected)
        return Fault{0, value >= 0 ? "holds " + answer + ", the answer of " + input_name + " is " + expected
                                   : "expected the answer of " + input_name + ", " + expected +
                                         ", alone, found " + quoted(answer)};
    // A faulty input gives no answer to compare with, so only the form and the range are checked.
    if (!test.input_whole && (value < 0 || value >= count_modulus))
        return Fault{0, "expected an answer from 0 to " + std::to_string(count_modulus - 1) +
                            " alone, found " + quoted(answer)};
    return std::nullopt;
}

TestResult judge_test(const FileRead &input, const FileRead &answer, const std::string &input_name,
                      const std::string &newline) {
    TestResult test;
    // A file that could not be read is reported with the reason for that, before its bytes are
    // looked at.
    test.input_fault = !input.failure.empty() ? Fault{0, input.failure} : encoding(input.bytes);
    if (!test.input_fault)
        test.input_fault = check_input(input, newline, test);
    // Must be set before check_answer runs, which reads it to choose between comparing the answer
    // and checking its range.
    test.input_whole = !test.input_fault;
    test.answer_fault = !answer.failure.empty() ? Fault{0, answer.failure} : encoding(answer.bytes);
    if (!test.answer_fault)
        test.answer_fault = check_answer(answer, input_name, test);
    test.answer_whole = !test.answer_fault;
    return test;
}
