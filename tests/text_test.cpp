// Text as the program reads and quotes it: decimal numbers, a file's text in
// a message, and a word of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text.h"

namespace {

TEST(Text, DecimalNumbers) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> value;
    };
    const std::vector<Case> cases = {
        {"0", 0},
        {"007", 7}, // leading zeros are the callers' to refuse
        {"4294967295", 4294967295},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", UINT64_MAX}, // past it, the largest
        {"99999999999999999999999", UINT64_MAX},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"\xef\xbc\x95", std::nullopt}, // a full-width 5
    };
    for (const Case &c : cases)
        EXPECT_EQ(decimal(c.text), c.value) << c.text;
}

// Each escape reads as one byte: a hex digit right after \xHH is escaped
// too, and after a named escape it is plain again.
TEST(Text, FileTextQuoted) {
    struct Case {
        std::string text, quoted;
    };
    const std::vector<Case> cases = {
        {"7 20300", "\"7 20300\""},
        {"a\tb\r\n", "\"a\\tb\\r\\n\""},
        {std::string("0\0", 2), "\"0\\0\""},
        {"\"\\", "\"\\\"\\\\\""},
        {"\x01"
         "a",
         "\"\\x01\\x61\""},
        {"\x01\tab", "\"\\x01\\tab\""},
        {"\x01 a", "\"\\x01 a\""},
        {"\xc3\xa9", "\"\\xC3\\xA9\""},
        {"\x7f", "\"\\x7F\""},
        {std::string(40, 'x'), "\"" + std::string(40, 'x') + "\""},
        {std::string(41, 'x'), "\"" + std::string(40, 'x') + "\"..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quoted(c.text), c.quoted) << testing::PrintToString(c.text);
}

// A word keeps its characters whole, cut after 40 of them.
TEST(Text, CommandLineWordsQuoted) {
    const std::string e_acute = "\xc3\xa9";
    std::string forty, forty_one;
    for (int i = 0; i < 40; i++)
        forty += e_acute;
    forty_one = forty + e_acute;
    EXPECT_EQ(quoted_word("--c"), "'--c'");
    EXPECT_EQ(quoted_word(""), "''");
    EXPECT_EQ(quoted_word(forty), "'" + forty + "'");
    EXPECT_EQ(quoted_word(forty_one), "'" + forty + "'...");
    EXPECT_EQ(quoted_word(std::string(39, 'x') + e_acute + "y"),
              "'" + std::string(39, 'x') + e_acute + "'...");
}

} // namespace
