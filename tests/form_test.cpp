// A test's two files in the strict form a run writes them: the first fault
// of each with its line, and the values a check reads, over a table of good
// and bad files on each platform's line endings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_read.h"
#include "form.h"

namespace {

// A fault as "LINE: WHAT", or "WHAT" where no line applies; "" for none.
std::string said(const Verdict &fault) {
    if (!fault)
        return "";
    // The parentheses are needed because + binds tighter than ?:, so without them the fault's text
    // would be joined to the empty branch alone. A line of 0 or less leaves the prefix out, as for
    // a byte-order mark, a fault of the whole file.
    return (fault->line > 0 ? std::to_string(fault->line) + ": " : "") + fault->what;
}

// Each row hands judge_test the bytes of an input and of its answer and compares both faults as
// text, so a change of wording, of line or of which fault comes first fails its row. A faulty
// input still has its answer judged: "7" passes beside an empty input, and "101" does not.
TEST(Form, TheFirstFaultOfEachFile) {
    struct Case {
        // newline is the ending judge_test is told to expect, not the one the input holds, so a
        // row can set one platform's file against the other's rule. An empty fault means that none
        // is expected.
        std::string input, answer, newline, input_fault, answer_fault;
    };
    const std::string lf = "\n", crlf = "\r\n";
    const std::vector<Case> cases = {
        {"3\n4 12\n2 6\n5 35\n", "2", lf, "", ""},
        {"0\n", "0", lf, "", ""},
        {"1\r\n20 1000\r\n", "1", crlf, "", ""},
        {"", "0", lf, "1: expected the count of pairs, the file is empty", ""},
        {"101\n", "0", lf, "1: expected the count of pairs, 0 to 100, found \"101\"", ""},
        {"01\n1 1\n", "1", lf, "1: expected the count of pairs, 0 to 100, found \"01\"", ""},
        {"99999999999\n", "0", lf, "1: expected the count of pairs, 0 to 100, found \"99999999999\"", ""},
        {"1", "0", lf, "1: the file ends inside this line, with no line ending", ""},
        {"1\r", "0", lf, "1: the file ends inside this line, with no line ending", ""},
        {"1\r\n1 1\r\n", "1", lf, "1: a line ends with CR LF; this platform's files end lines with LF", ""},
        {"1\n1 1\n", "1", crlf, "1: a line ends with LF; this platform's files end lines with CR LF", ""},
        {"1\n1 1\r\n", "1", lf, "2: a line ends with CR LF; this platform's files end lines with LF", ""},
        {"2\n1 1\n", "1", lf, "3: the count says 2 pairs, the file ends after 1", ""},
        {"1\n1 1\n2 2\n", "1", lf, "3: the count says 1 pairs, the file goes on after them", ""},
        {"1\n1 1", "1", lf, "2: the file ends inside this line, with no line ending", ""},
        {"1\n7 x\n", "1", lf, "2: expected a pair \"a b\", found \"7 x\"", ""},
        {"1\n7  14\n", "1", lf, "2: expected a pair \"a b\", found \"7  14\"", ""},
        {"1\n07 14\n", "1", lf, "2: expected a pair \"a b\", found \"07 14\"", ""},
        {"1\n7\n", "1", lf, "2: expected a pair \"a b\", found \"7\"", ""},
        {"1\n0 5\n", "1", lf, "2: expected a from 1 to 20, found \"0 5\"", ""},
        {"1\n21 21\n", "1", lf, "2: expected a from 1 to 20, found \"21 21\"", ""},
        {"1\n7 351\n", "1", lf, "2: expected b a multiple of 7 from 7 to 350, found \"7 351\"", ""},
        {"1\n7 20300\n", "1", lf, "2: expected b a multiple of 7 from 7 to 350, found \"7 20300\"", ""},
        {"1\n7 99999999999\n", "1", lf,
         "2: expected b a multiple of 7 from 7 to 350, found \"7 99999999999\"", ""},
        {"1\n7 6\n", "1", lf, "2: expected b a multiple of 7 from 7 to 350, found \"7 6\"", ""},
        {"1\n7 15\n", "1", lf, "2: expected b a multiple of 7 from 7 to 350, found \"7 15\"", ""},
        {"\xEF\xBB\xBF"
         "0\n",
         "0", lf, "the file starts with a UTF-8 byte-order mark", ""},
        {"\xFF\xFE"
         "0\n",
         "0", lf, "the file is UTF-16 text (it starts with the bytes FF FE); the program writes ASCII", ""},
        // The answer, against its input's, or by its form alone where the input is faulty.
        {"3\n4 12\n2 6\n5 35\n", "3", lf, "", "holds 3, the answer of .15.in is 2"},
        {"3\n4 12\n2 6\n5 35\n", "0", lf, "", "holds 0, the answer of .15.in is 2"},
        {"3\n4 12\n2 6\n5 35\n", "2\n", lf, "", "expected the answer of .15.in, 2, alone, found \"2\\n\""},
        {"3\n4 12\n2 6\n5 35\n", "", lf, "", "expected the answer of .15.in, 2, alone, found \"\""},
        {"0\n", "1000", lf, "", "holds \"1000\", more than an answer can be"},
        {"0\n", "10000", lf, "", "holds \"1000\"..., more than an answer can be"},
        {"", "7", lf, "1: expected the count of pairs, the file is empty", ""},
        {"", "101", lf, "1: expected the count of pairs, the file is empty",
         "expected an answer from 0 to 100 alone, found \"101\""},
        {"", "x", lf, "1: expected the count of pairs, the file is empty",
         "expected an answer from 0 to 100 alone, found \"x\""},
    };
    for (const Case &c : cases) {
        // PrintToString escapes control characters, so a failing row shows its CR and LF bytes
        // instead of breaking the trace over several lines.
        SCOPED_TRACE(testing::PrintToString(c.input) + " / " + testing::PrintToString(c.answer));
        const TestResult test = judge_test(file_of(c.input), file_of(c.answer), ".15.in", c.newline);
        EXPECT_EQ(said(test.input_fault), c.input_fault);
        EXPECT_EQ(said(test.answer_fault), c.answer_fault);
        // input_whole follows the input alone: a wrong answer beside a good input leaves it true,
        // while ok() needs both files free of faults.
        EXPECT_EQ(test.input_whole, c.input_fault.empty());
        EXPECT_EQ(test.ok(), c.input_fault.empty() && c.answer_fault.empty());
    }
}

// The values of the check's table: the count, the answer and the smallest
// multiplier the answer's pairs share, "-" where there is none.
TEST(Form, TheValuesATestReads) {
    // The last three are the expected values as text, and answer is also the content of the answer
    // file.
    struct Case {
        std::string input, lines, answer, multiplier;
    };
    // In the tied row 1 5 and 2 10 share the multiplier 5, 1 2 and 3 6 share 2, and each pair
    // occurs twice. An empty set has the answer 0 but no multiplier.
    const std::vector<Case> cases = {
        {"3\n4 12\n2 6\n5 35\n", "3", "2", "3"},
        {"4\n1 5\n2 10\n1 2\n3 6\n", "4", "2", "2"}, // a tie: the smaller multiplier
        {"1\n20 1000\n", "1", "1", "50"},
        {"0\n", "0", "0", "-"},
        {"2\n1 1\n7 x\n", "2", "-", "-"}, // the count read before the fault
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const TestResult test = judge_test(file_of(c.input), file_of(c.answer), ".15.in", "\n");
        // Writes an absent value as "-", so that one comparison of strings covers both a wrong
        // value and one that should not be there.
        const auto shown = [](const std::optional<long long> &value) {
            return value ? std::to_string(*value) : "-";
        };
        EXPECT_EQ(shown(test.lines), c.lines);
        EXPECT_EQ(shown(test.answer), c.answer);
        EXPECT_EQ(shown(test.multiplier), c.multiplier);
    }
}

} // namespace
