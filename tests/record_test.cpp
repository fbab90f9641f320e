// The export's record: its text read back as written, and every kind of line
// it never holds named with its line, over a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checksum.h"
#include "record.h"

namespace {

// Has the shape of a checksum, 32 lowercase hex digits, so a line below that carries it whole is
// refused for its path and not for its sum.
const std::string sum = std::string(32, 'a');

TEST(Record, ReadsBackWhatItWrites) {
    // The empty braces are the files, filled in below; tests/01 is also named as hand-made, so one
    // path has to come back in both places. The seed is free text with spaces and brackets, which
    // must survive unsplit.
    Record written{"polygon", 1,  "windows",   "777 for 18 of 21 tests (not 15-17)",
                   {"tests"}, {}, {"tests/01"}};
    written.files["tests/01"] = checksum("3\n4 12\n2 6\n5 35\n");
    written.files["tests/01.a"] = checksum("2\n");
    written.files["problem.xml"] = checksum("");
    // Both texts must parse to the same record, so a carriage return before the newline may not
    // end up in a value or a path.
    for (const std::string &text : {record_text(written), [&] {
                                        // as git's CR LF conversion would leave it
                                        std::string crlf;
                                        for (const char c : record_text(written))
                                            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                                        return crlf;
                                    }()}) {
        std::string fault;
        int line = -1;
        const std::optional<Record> read = parse_record(text, fault, line);
        // Stops here on a failed parse, since the lines below dereference the optional.
        ASSERT_TRUE(read) << fault;
        EXPECT_EQ(read->layout, written.layout);
        EXPECT_EQ(read->first, written.first);
        EXPECT_EQ(read->platform, written.platform);
        EXPECT_EQ(read->seed, written.seed);
        EXPECT_EQ(read->folders, written.folders);
        EXPECT_EQ(read->files, written.files);
        EXPECT_EQ(read->hand_made, written.hand_made);
    }
}

TEST(Record, ChecksumsAreOfTheBytes) {
    // XXH3-128 of no bytes, as the xxHash library's own tools print it: the
    // end-to-end model takes this function as its reference.
    EXPECT_EQ(checksum(""), "99aa06d3014798d86001c324468d497f");
    EXPECT_EQ(checksum("2\n"), checksum(std::string("2\n")));
    EXPECT_NE(checksum("2\n"), checksum("2\r\n"));
    // Built by length, because a literal holding just a zero byte would convert to an empty string
    // and compare equal.
    EXPECT_NE(checksum(""), checksum(std::string(1, '\0')));
    const std::string hex = checksum("3\n4 12\n");
    EXPECT_EQ(hex.size(), 32u);
    // Uppercase digits would fail here, matching the parser, which refuses a sum of 32 capital
    // A's.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
}

TEST(Record, NamesTheLineItNeverHolds) {
    const std::string head = "layout: icpc\nfirst: 15\nplatform: linux\n";
    struct Case {
        std::string text;
        int line;
        std::string fault;
    };
    const std::string stray = "expected a line of the record, found one it never holds";
    const std::vector<Case> cases = {
        {"layout: icpc\nfirst: 15\nplatform: linux", 3,
         "the record is cut short: its last line has no newline"},
        {head + "bogus\n", 4, stray},
        {head + sum + "  ../outside\n", 4, stray},
        {head + sum + "  /etc/passwd\n", 4, stray},
        {head + sum + "  data//15.in\n", 4, stray},
        {head + sum + "  data\\secret\\15.in\n", 4, stray},
        {head + sum.substr(1) + "  data/secret/15.in\n", 4, stray},
        {head + std::string(32, 'A') + "  data/secret/15.in\n", 4, stray},
        {head + "folder: ..\n", 4, stray},
        {"layout: icpc\nfirst: 150\nplatform: linux\n", 2, stray},
        {"layout: icpc\nfirst: 15\nfirst: 16\nplatform: linux\n", 3, stray},
        {"layout: icpc\nfirst: 15\nplatform: mac\n", 3, stray},
        {"layout: icpc\nfirst: 15\n", 0, "the record names no layout, first number or platform"},
        {"", 0, "the record names no layout, first number or platform"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string fault;
        // Starts at a value no case expects, so the cases expecting 0 pass only if the parser sets
        // it.
        int line = -1;
        EXPECT_FALSE(parse_record(c.text, fault, line));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(fault, c.fault);
    }
}

} // namespace
