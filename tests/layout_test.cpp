// The judges' metadata files as each judge's parser reads them, for package
// names that YAML, XML and CMS's database each take otherwise: the whole
// text, as its golden file has it, over a table of names.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "golden.h"
#include "layout.h"
#include "metadata.h"

namespace {

struct Name {
    std::string given, yaml, xml, cms; // as typed, and as each text holds it
};

// Control characters and bytes that are not UTF-8 become _; characters that
// are, kept whole; what YAML and XML must escape, escaped.
const std::vector<Name> names = {
    {"pkg", "pkg", "pkg", "pkg"},
    {"Zeta-A_9z", "Zeta-A_9z", "Zeta-A_9z", "Zeta-A_9z"},
    {"on & 0012", "on & 0012", "on &amp; 0012", "on___0012"},
    {"a\"b\\c", "a\\\"b\\\\c", "a&quot;b\\c", "a_b_c"},
    {"<x>'", "<x>'", "&lt;x&gt;&apos;", "_x__"},
    {"a\x01"
     "b\x1b\x7f",
     "a_b__", "a_b__", "a_b__"},
    {"a\xff"
     "b",
     "a_b", "a_b", "a_b"},
    {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", "_t_"},
    {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!", "__"},
    {"\xc0\xaf", "__", "__", "__"},               // an overlong /
    {"\xed\xa0\x80", "___", "___", "___"},        // a surrogate
    {"\xf4\x90\x80\x80", "____", "____", "____"}, // past U+10FFFF
    {"\xe2\x82", "__", "__", "__"},               // a character cut short
    {"\xc3(", "_(", "_(", "__"},                  // a lead byte and no continuation
    {"\xe0\x80\xaf", "___", "___", "___"},        // an overlong / in three bytes
    {"\xe0\xa0\x80\xed\x9f\xbf", "\xe0\xa0\x80\xed\x9f\xbf", "\xe0\xa0\x80\xed\x9f\xbf",
     "__"}, // U+0800, U+D7FF
};

TEST(Metadata, EachJudgeReadsTheName) {
    for (const Name &name : names) {
        SCOPED_TRACE(name.given);
        const auto matches = [&](const std::string &format, int first, const std::string &text) {
            const Layout &layout = *layout_named(format);
            return std::regex_match(
                metadata_text(layout, name.given, first + 20),
                std::regex(expected_metadata(layout.format, layout.metadata, text, name.cms, 21)));
        };
        EXPECT_TRUE(matches("icpc", 15, name.yaml));
        EXPECT_TRUE(matches("cms", 0, name.yaml));
        EXPECT_TRUE(matches("polygon", 1, name.xml));
    }
}

// The count a metadata file gives as the judge's own parsers and loader
// read it, each row as CMS's loaders read it (checked with them): YAML 1.1's
// forms of a number, then Python's int() of the value, the last of a key
// given twice; XML's elements, not its text.
TEST(Metadata, TheCountItGives) {
    struct Case {
        std::string format, text;
        std::optional<int> count;
        bool fault; // whether the judge's import fails on the file
    };
    const std::string tests = "<problem><judging><testset name=\"tests\">";
    const std::string end = "</testset></judging></problem>";
    const std::vector<Case> cases = {
        {"cms", "n_input: 35\n", 35, false},
        {"cms", "name: \"x\"\nn_input: 021\n", 17, false}, // octal
        {"cms", "n_input: 0x15\n", 21, false},
        {"cms", "n_input: 0x1A\n", 26, false},
        {"cms", "n_input: 0xg1\n", std::nullopt, true}, // a string, which int() refuses
        {"cms", "n_input: 0b101\n", 5, false},
        {"cms", "n_input: 1_0\n", 10, false},
        {"cms", "n_input: 08\n", 8, false}, // no octal: a string, which int() reads
        {"cms", "n_input: \"21\"\n", 21, false},
        {"cms", "n_input: '021'\n", 21, false},
        {"cms", "n_input: 21.9\n", 21, false},
        {"cms", "n_input: yes\n", 1, false},
        {"cms", "n_input: On\n", 1, false},
        {"cms", "n_input: off\n", 0, false},
        {"cms", "n_input: .5\n", 0, false},
        {"cms", "n_input: 21\nn_input: 10\n", 10, false},
        {"cms", "x: {a: 1, b: [2, 3]}\ny:\n  - 1\n  - z: 2\nn_input: 21\n", 21, false}, // past nested values
        {"cms", "n_input: 1:30\n", 90, false},                                          // base 60
        {"cms", "n_input: 1:7\n", 67, false},
        {"cms", "n_input: 1:60\n", std::nullopt, true}, // no base 60: int() refuses the text
        {"cms", "n_input: 21.\n", 21, false},
        {"cms", "n_input: -.5\n", std::nullopt, true}, // no real number in YAML 1.1: int() refuses the text
        {"cms", "n_input: .nan\n", std::nullopt, true},
        {"cms", "n_input: +21\n", 21, false},
        {"cms", "n_input: 2.1e+1\n", 21, false},
        {"cms", "n_input: \"2_1\"\n", 21, false},
        {"cms", "n_input: 2.1e1\n", std::nullopt, true}, // no real number in YAML 1.1: int() refuses the text
        {"cms", "n_input: 0:21\n", std::nullopt, true},
        {"cms", "n_input: ~\n", std::nullopt, true},
        {"cms", "n_input: [21]\n", std::nullopt, true},
        {"cms", "name: \"x\"\nn_input:7\n", std::nullopt, true}, // no key without ": "
        {"cms", "name: [x\n", std::nullopt, true},
        {"cms", "n_input: 3\n---\nn_input: 4\n", std::nullopt, true},
        {"cms", "- 3\n", std::nullopt, true},
        {"cms", "name: \"x\"\nmax_n_input: 9\n", std::nullopt, false},
        {"polygon", tests + "<test-count>21</test-count>" + end, 21, false},
        {"polygon", tests + "<test-count> 21\n</test-count>" + end, 21, false},
        {"polygon", tests + "<!-- <test-count>21</test-count> --><test-count>5</test-count>" + end, 5, false},
        {"polygon",
         "<problem><judging><testset name=\"pretests\"><test-count>3</test-count></testset>" +
             tests.substr(18) + "<test-count>21</test-count>" + end,
         21, false},
        {"polygon", tests + "<test-count></test-count>" + end, std::nullopt, true},
        {"polygon", tests + "<test-count>0x15</test-count>" + end, std::nullopt, true},
        {"polygon", "<problem><test-count>21</test-count></problem>", std::nullopt, true},
        {"polygon", tests + "<test-count>21</test-count>", std::nullopt, true},
        {"icpc", "name: \"x\"\n", std::nullopt, false},
        {"icpc", "name: \"x\n", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format + ": " + c.text);
        const MetadataReading reading = read_metadata(*layout_named(c.format), c.text);
        EXPECT_EQ(reading.fault.has_value(), c.fault) << (reading.fault ? reading.fault->what : "");
        EXPECT_EQ(metadata_count(*layout_named(c.format), c.text), c.count);
    }
    // A key given twice is noted; another testset is the loader's to import too.
    EXPECT_EQ(read_metadata(*layout_named("cms"), "n_input: 21\nn_input: 10\n").notes,
              std::vector<std::string>{"n_input is given 2 times, and the judge reads the last"});
    const MetadataReading pretests =
        read_metadata(*layout_named("polygon"),
                      "<problem><judging><testset "
                      "name=\"pretests\"><test-count>3</test-count></testset></judging></problem>");
    ASSERT_EQ(pretests.testsets.size(), 1u);
    EXPECT_EQ(pretests.testsets[0].name, "pretests");
    EXPECT_EQ(pretests.testsets[0].count, 3);
    // The text an export writes gives the count it wrote.
    for (const std::string format : {"cms", "polygon"})
        EXPECT_EQ(metadata_count(*layout_named(format), metadata_text(*layout_named(format), "p", 34)),
                  format == "cms" ? 35 : 34);
}

} // namespace
