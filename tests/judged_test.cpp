// A package's test as judges read it, whoever made it: the first fault of an
// input and of its answer, with its line, over a table of good and bad files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_read.h"
#include "judged.h"

namespace {

TEST(JudgedTest, NamesTheFirstFaultWithItsLine) {
    struct Case {
        std::string input, answer;
        int line;          // of the input's fault, or -1 for none
        std::string fault; // the input's, or else the answer's; "" for none
    };
    const std::string pair = "expected a pair \"a b\", found ";
    const std::vector<Case> cases = {
        {"3\n4 12\n2 6\n5 35\n", "2\n", -1, ""},
        {"0\n", "0\n", -1, ""},
        {"2\n2147483647 2147483647\n25 2000\n", "1\n", -1, ""}, // past the draws, no fault
        {"", "0\n", 1, "expected the count of pairs, found an empty file"},
        {"-1\n", "0\n", 1, "expected the count of pairs, found \"-1\""},
        {"01\n1 1\n", "1\n", 1, "expected the count of pairs, found \"01\""},
        {"2147483648\n", "0\n", 1, "expected the count of pairs, found \"2147483648\""},
        {"1\r\n1 1\r\n", "1\n", 1, "a line ends with CR LF; judges read files whose lines end with LF"},
        {"1\n0 5\n", "1\n", 2, pair + "\"0 5\""},
        {"1\n5 0\n", "1\n", 2, pair + "\"5 0\""},
        {"1\n+5 5\n", "1\n", 2, pair + "\"+5 5\""},
        {"1\n5  5\n", "1\n", 2, pair + "\"5  5\""},
        {"1\n5 5 5\n", "1\n", 2, pair + "\"5 5 5\""},
        {"1\n2147483648 2147483648\n", "1\n", 2, pair + "\"2147483648 2147483648\""},
        {"1\n7 20\n", "1\n", 2, "expected b a multiple of 7, found \"7 20\""},
        {"2\n1 1\n", "1\n", 3, "expected 2 pairs, found 1"},
        {"1\n1 1", "1\n", 2, "expected a newline at the end of the line, found the end of the file"},
        {"1\n1 1\n2 2\n", "1\n", 3, "expected the end of the file after 1 pair, found \"2 2\""},
        {"3\n4 12\n2 6\n5 35\n", "2", -1, "expected the answer of in, 2, then a newline, found \"2\""},
        {"3\n4 12\n2 6\n5 35\n", "3\n", -1, "expected the answer of in, 2, then a newline, found \"3\\n\""},
        {"3\n4 12\n2 6\n5 35\n", "2\r\n", -1,
         "expected the answer of in, 2, then a newline, found \"2\\r\\n\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input + " / " + c.answer);
        const JudgedTest judged = judge_package_test(file_of(c.input), file_of(c.answer), "in");
        EXPECT_EQ(judged.input_whole, !judged.input_fault);
        if (c.line >= 0) {
            ASSERT_TRUE(judged.input_fault);
            EXPECT_EQ(judged.input_fault->line, c.line);
            EXPECT_EQ(judged.input_fault->what, c.fault);
        } else if (!c.fault.empty()) {
            EXPECT_FALSE(judged.input_fault);
            ASSERT_TRUE(judged.answer_fault);
            EXPECT_EQ(judged.answer_fault->what, c.fault);
        } else {
            EXPECT_FALSE(judged.input_fault) << judged.input_fault->what;
            EXPECT_FALSE(judged.answer_fault) << judged.answer_fault->what;
        }
    }
}

// A file too large to check, or one that could not be read, is named so.
TEST(JudgedTest, NamesAFileItCouldNotRead) {
    FileRead large = file_of(std::string(16, '1'));
    large.whole = false;
    EXPECT_EQ(judge_package_test(large, file_of("0\n"), "in").input_fault->what,
              "too large to check: over 16 MiB");
    FileRead fifo = file_of("");
    fifo.failure = "a FIFO, not a regular file";
    const JudgedTest judged = judge_package_test(file_of("0\n"), fifo, "in");
    EXPECT_FALSE(judged.input_fault);
    EXPECT_EQ(judged.answer_fault->what, "a FIFO, not a regular file");
}

} // namespace
