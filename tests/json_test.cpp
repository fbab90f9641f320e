// The program's JSON strings, read back with a JSON library: file text
// with control bytes and bytes that are not UTF-8 must give a document any
// reader takes, holding the text where it is well-formed.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_report.h"

namespace {

TEST(Json, StringsReadBackAsTheirText) {
    struct Case {
        std::string text, read; // read: what a JSON reader finds
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain .15.in", "plain .15.in"},
        {"\"quoted\" \\ back", "\"quoted\" \\ back"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0one\x01\x1f\x7f", 10), std::string("nul\0one\x01\x1f\x7f", 10)},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xFF", "\xEF\xBF\xBD"},                 // never in UTF-8
        {"\xC3", "\xEF\xBF\xBD"},                 // cut short at the end
        {"\xC3(", "\xEF\xBF\xBD("},               // cut short by another byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // an overlong '/'
        {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                 // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // past U+10FFFF
        // The edges of each of those rules are well-formed: U+0800, U+D7FF,
        // U+E000, U+10000 and U+10FFFF.
        {"\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80", "\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80"},
        {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const std::string quoted = json_string(c.text);
        for (const char byte : quoted)
            EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << quoted; // no raw control byte
        EXPECT_EQ(nlohmann::json::parse(quoted).get<std::string>(), c.read);
    }
}

} // namespace
