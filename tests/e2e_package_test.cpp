// End-to-end tests of a package read as its judge reads it: --check=FORMAT,
// the judge's import an export says, and a listing that fails.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "harness.h"
#include "model.h"

namespace {

// A package checked as its judge will import it, writing nothing: each test
// the judge's reading lists, whoever made it, by its form and its answer
// recomputed, and where it comes from; the package's count against its
// files; with a seed, the record's tests byte for byte that seed's.
TEST(Export, ChecksThePackageAsTheJudgeReadsIt) {
    // Each case starts from this set, and the case that checks with --seed 777 relies on the
    // package having been exported from the same seed.
    const Entries set = files_from_seed(777);
    // The 35 here is 14 hand-made tests, 01 to 14, and the 21 the export writes as 15 to 35.
    const std::string xml = "<problem><judging><testset "
                            "name=\"tests\"><test-count>35</test-count></testset></judging></problem>\n";
    struct Case {
        const char *what;
        std::string format;
        // Paths in both are relative to pkg. In after, an entry with no bytes stands for a file to
        // remove, so a case cannot leave an empty file there.
        Entries before, after; // the package before the export, and the setter's changes after it
        std::vector<std::string> options;
        // Lines are parted by a plain LF with none at the end; the loop below puts in the
        // platform's line ending and adds the last one.
        std::string err;  // the faults named, "" for none
        // It can hold more than one line, as in the test group's case, and its final words also
        // decide the status the loop expects.
        std::string last; // the last line of the report
    };
    Entries polygon_tests = hand_made("polygon", 1, 14);
    polygon_tests["problem.xml"] = xml;
    // What CMS passes over where it reads a count of count, in the order of the files' names.
    const auto beyond = [](int count) {
        // A set sorts the names as text, the order the notes come in: for a count of 1 that is
        // input1.txt, input10.txt to input19.txt, then input2.txt.
        std::set<std::string> names;
        // CMS numbers its tests from 0, so a count of 17 takes input0.txt to input16.txt and
        // leaves 17 to 34, the 18 names that case reports as FAILED. The 17 itself is 021 read as
        // octal, 2 * 8 + 1.
        for (int number = count; number <= 34; number++)
            names.insert("input" + std::to_string(number) + ".txt");
        std::string notes;
        for (const std::string &name : names)
            notes += (notes.empty() ? "" : "\n") + ("ratiogen: pkg/input/" + name) +
                     ": beyond task.yaml's n_input: " + std::to_string(count) +
                     ", and CMS will not import it";
        return notes;
    };
    // Test 19 is one the export writes and test 3 one made by hand, so a seed can hold 19 to its
    // exact bytes, while 03.a is judged by working out the answer again.
    const std::string input_19 = test_path("polygon", true, 19), answer_3 = test_path("polygon", false, 3);
    // The tests counted follow from the package: 21 exported ones alone, 22 with a sample, 23 with
    // the two of g1, 35 with the 14 hand-made. FAILED does not count messages: 19 and 19.a both
    // differ from the seed's files and make one failed test. A refused name counts though it is no
    // test, so three of them give 21 tests and 3 FAILED. A missing file within Polygon's count
    // stops the whole import, where a missing icpc answer costs only its own test.
    const std::vector<Case> cases = {
        {"hand-made 01 to 14 and an export from 15",
         "polygon",
         polygon_tests,
         {},
         {},
         "",
         "35 tests the judge will import: all ok"},
        {"a hand-made answer wrong",
         "polygon",
         polygon_tests,
         {{answer_3, "3\n"}},
         {},
         "ratiogen: pkg/tests/03.a: expected the answer of pkg/tests/03, 2, then a newline, found \"3\\n\"",
         "35 tests the judge will import: 1 FAILED"},
        {"a hand-made input with CR LF",
         "polygon",
         polygon_tests,
         {{"tests/04", "1\r\n2 4\r\n"}},
         {},
         "ratiogen: pkg/tests/04:1: a line ends with CR LF; judges read files whose lines end with LF",
         "35 tests the judge will import: 1 FAILED"},
        {"a missing answer, at which the judge's import fails",
         "polygon",
         polygon_tests,
         {{"tests/05.a", ""}},
         {},
         "ratiogen: pkg/tests/05.a: missing, and Polygon's import fails there, importing no test",
         "the judge will import no tests: its import fails at pkg/tests/05.a, which is missing"},
        {"icpc names the judge refuses, which are no tests",
         "icpc",
         {{"data/secret/my test.in", "1\n2 4\n"},
          {"data/secret/my test.ans", "1\n"},
          {"data/secret/-1.in", "0\n"}},
         {},
         {},
         "ratiogen: pkg/data/secret/-1.in: a name the judge refuses: a test's files are named with a letter, "
         "digit or _ first, then those and . and -\n"
         "ratiogen: pkg/data/secret/my test.ans: a name the judge refuses: a test's files are named with a "
         "letter, digit or _ first, then those and . and -\n"
         "ratiogen: pkg/data/secret/my test.in: a name the judge refuses: a test's files are named with a "
         "letter, digit or _ first, then those and . and -",
         "21 tests the judge will import: 3 FAILED"},
        {"a stopped export's temporary",
         "icpc",
         {},
         {{"data/secret/.15.in.ratiogen-99-0", "1\n"}},
         {},
         "ratiogen: pkg/data/secret/.15.in.ratiogen-99-0: a temporary file a stopped export left, whose name "
         "the "
         "judge refuses: export into pkg again to remove it",
         "21 tests the judge will import: 1 FAILED"},
        {"an icpc input without its answer",
         "icpc",
         {{"data/secret/05.in", "1\n2 4\n"}},
         {},
         {},
         "ratiogen: pkg/data/secret/05.ans: missing, and the judge will not import pkg/data/secret/05.in",
         "21 tests the judge will import: 1 FAILED"},
        {"a count one short",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "n_input: 34\n"}},
         {},
         "ratiogen: pkg/input/input34.txt: beyond task.yaml's n_input: 34, and CMS will not import it",
         "34 tests the judge will import: 1 FAILED"},
        {"an exported test changed validly",
         "polygon",
         polygon_tests,
         {{input_19, "1\n2 4\n"}, {test_path("polygon", false, 19), "1\n"}},
         {},
         "",
         "35 tests the judge will import: all ok"},
        {"an exported test changed, with the seed",
         "polygon",
         polygon_tests,
         {{input_19, "1\n2 4\n"}, {test_path("polygon", false, 19), "1\n"}},
         {"--seed", "777"},
         "ratiogen: pkg/tests/19: expected seed 777's file byte for byte, as the record lists it\n"
         "ratiogen: pkg/tests/19.a: expected seed 777's file byte for byte, as the record lists it",
         "35 tests the judge will import: 1 FAILED"},
        {"the samples first",
         "icpc",
         {{"data/sample/1.in", "1\n2 4\n"}, {"data/sample/1.ans", "1\n"}},
         {},
         {},
         "",
         "22 tests the judge will import: all ok"},
        {"an icpc test group, read as the judge reads it",
         "icpc",
         {{"data/secret/g1/01.in", "1\n2 4\n"},
          {"data/secret/g1/01.ans", "1\n"},
          {"data/secret/g1/02.in", "1\n2 4\n"},
          {"data/secret/g1/02.ans", "3\n"}},
         {},
         {},
         "ratiogen: pkg/data/secret/g1/02.ans: expected the answer of pkg/data/secret/g1/02.in, 1, then a "
         "newline, found \"3\\n\"",
         "same input: tests g1/01 and g1/02\n23 tests the judge will import: 1 FAILED"},
        {"a task.yaml that CMS's parser refuses",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "name: [x\n"}},
         {},
         "ratiogen: pkg/task.yaml:2: not YAML its judge reads: did not find expected ',' or ']'",
         "the judge will import no tests: its import fails at pkg/task.yaml, which it cannot read"},
        {"a task.yaml whose first line CMS's parser refuses",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "n_input: a: b\n"}},
         {},
         "ratiogen: pkg/task.yaml:1: not YAML its judge reads: mapping values are not allowed in this "
         "context",
         "the judge will import no tests: its import fails at pkg/task.yaml, which it cannot read"},
        {"n_input given twice, of which CMS reads the last",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "n_input: 10\nn_input: 35\n"}},
         {},
         "ratiogen: note: pkg/task.yaml: n_input is given 2 times, and the judge reads the last",
         "35 tests the judge will import: all ok"},
        {"n_input 021, which YAML reads as 17",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "n_input: 021\n"}},
         {},
         beyond(17),
         "17 tests the judge will import: 18 FAILED"},
        {"n_input 1, one test",
         "cms",
         hand_made("cms", 0, 13),
         {{"task.yaml", "n_input: 1\n"}},
         {},
         beyond(1),
         "1 test the judge will import: 34 FAILED"},
        {"a count in a comment, which XML leaves out",
         "polygon",
         polygon_tests,
         {{"problem.xml", "<problem><judging><testset name=\"tests\"><!-- <test-count>35</test-count> -->"
                          "<test-count>34</test-count></testset></judging></problem>\n"}},
         {},
         "ratiogen: pkg/tests/35: beyond problem.xml's test-count: 34, and Polygon will not import it",
         "34 tests the judge will import: 1 FAILED"},
        {"a pretests testset, which CMS's loader imports from its own folder",
         "polygon",
         polygon_tests,
         {{"problem.xml",
           "<problem><judging><testset name=\"tests\"><test-count>35</test-count></testset>"
           "<testset name=\"pretests\"><test-count>2</test-count></testset></judging></problem>\n"}},
         {},
         "ratiogen: pkg/pretests/01: missing, and Polygon's import fails there, importing no test",
         "the judge will import no tests: its import fails at pkg/pretests/01, which is missing"},
        {"a count past the files, and a stopped export's temporary",
         "polygon",
         polygon_tests,
         {{"problem.xml", std::regex_replace(xml, std::regex("35"), "40")}, {"tests/.20.ratiogen-1-0", "x"}},
         {},
         "ratiogen: pkg/tests/36: missing, and Polygon's import fails there, importing no test\n"
         "ratiogen: pkg/tests/.20.ratiogen-1-0: a temporary file a stopped export left: export into pkg "
         "again to "
         "remove it",
         "the judge will import no tests: its import fails at pkg/tests/36, which is missing"},
        {"values past the draws",
         "icpc",
         {{"data/secret/01.in", "2\n25 50\n3 3\n"}, {"data/secret/01.ans", "1\n"}},
         {},
         {},
         "",
         "beyond the draws' bounds: tests 01 (a = 25)\n22 tests the judge will import: all ok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", c.before);
        const Outcome exported_first = run(dir.path, {"-e", c.format, "pkg", "-s", "777"});
        // An ASSERT leaves the whole test and not just this case: without an export the steps
        // below have no package to read, and the later cases do not run.
        ASSERT_EQ(exported_first.status, 0) << exported_first.err;
        // What the export says the judge will import, the check of the package it left counts too.
        std::smatch imported;
        // The match keeps iterators into exported_first.out, so that string has to outlive the
        // uses of imported. The first group is the number alone.
        ASSERT_TRUE(std::regex_search(exported_first.out, imported,
                                      std::regex("the judge will import ([0-9]+) test")));
        // The line ending in front pins the number to the start of a line, or a count of 5 would
        // be found in 35. The status is not looked at, since some packages are faulty before their
        // changes, such as the one with refused names.
        EXPECT_NE(run(dir.path, {"--check=" + c.format, "pkg"})
                      .out.find(newline + imported[1].str() + " tests the judge will import: "),
                  std::string::npos);
        // The changes come after the export, which therefore can neither see nor mend them. An
        // empty entry removes its file, as for tests/05.a; another adds or overwrites one.
        for (const auto &[path, bytes] : c.after) {
            if (bytes.empty())
                fs::remove(dir.path / "pkg" / path);
            else
                write_tree(dir.path / "pkg", {{path, bytes}});
        }
        // Taken after the changes and before the check, so that a difference found at the end is
        // the check's own doing.
        const Entries before = tree(dir.path);
        std::vector<std::string> arguments = {"--check=" + c.format, "pkg"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome result = run(dir.path, arguments);
        // The expected status is read off the report's last six characters: 0 for "all ok", else
        // 1. A note on standard error can thus go with status 0, as where n_input is given twice.
        // The size is tested first because size() - 6 would wrap round for a shorter text.
        const bool all_ok = c.last.size() >= 6 && c.last.compare(c.last.size() - 6, 6, "all ok") == 0;
        EXPECT_EQ(result.status, all_ok ? 0 : 1);
        // Standard error is compared whole, so a message the case does not name fails it, and an
        // empty err allows not even a lone line ending.
        EXPECT_EQ(result.err,
                  c.err.empty() ? "" : std::regex_replace(c.err, std::regex("\n"), newline) + newline);
        const std::string last = std::regex_replace(c.last, std::regex("\n"), newline) + newline;
        // The sizes are compared first: for an output shorter than last the subtraction would wrap
        // round and substr would throw.
        EXPECT_TRUE(result.out.size() >= last.size() &&
                    result.out.substr(result.out.size() - last.size()) == last)
            << result.out;
        EXPECT_EQ(tree(dir.path), before) << "the check wrote";
    }
    // Rows for each test the judge lists, in its order, saying where each comes from.
    const TempDir dir;
    write_entries(dir.path, set);
    write_tree(dir.path / "pkg", polygon_tests);
    // Neither this export nor the check after it is given a seed, so the origin shown in each row
    // has to be told without one.
    ASSERT_EQ(run(dir.path, {"-e", "polygon", "pkg"}).status, 0);
    write_tree(dir.path / "pkg", {{input_19, "1\n2 4\n"}, {test_path("polygon", false, 19), "1\n"}});
    const Outcome result = run(dir.path, {"--check=polygon", "pkg"});
    std::istringstream rows(result.out);
    std::string row;
    std::vector<std::string> found;
    // getline cuts at LF, so a Windows report leaves a CR at the end of each row. What is kept is
    // the test's two-digit number and the text from column 23 on, which drops the columns between;
    // a shorter row is taken from its start, since substr throws when asked to begin past the end.
    while (std::getline(rows, row))
        found.push_back(row.substr(0, 2) + " " + row.substr(row.size() > 23 ? 23 : 0));
    // A heading and 35 tests make 36 rows. The heading is found[0], so below an index is also the
    // test's number, and with fewer rows found[35] would be out of range.
    ASSERT_GE(found.size(), 36u) << result.out;
    EXPECT_EQ(found[1], "01 hand-made  ok" + std::string(newline == "\r\n" ? "\r" : ""));
    // The new input is valid and its answer right, so the row says changed and still ends in ok.
    EXPECT_EQ(found[19], "19 changed    ok" + std::string(newline == "\r\n" ? "\r" : ""));
    EXPECT_EQ(found[35], "35 this set's ok" + std::string(newline == "\r\n" ? "\r" : ""));
    // A FIFO at a test's name is named, not waited on, and the check goes on.
    if (platform == Platform::Linux) {
        SCOPED_TRACE("a FIFO at a test's name");
        // mkfifo fails on a name that is taken, so the regular file has to go first.
        fs::remove(dir.path / "pkg/tests/06");
        ASSERT_EQ(mkfifo((dir.path / "pkg/tests/06").c_str(), 0644), 0);
        // Opening a FIFO to read normally blocks until something opens it to write, and nothing
        // does here: a check that opened it that way would hang the test.
        const Outcome fifo = run(dir.path, {"--check=polygon", "pkg"});
        EXPECT_EQ(fifo.status, 1);
        EXPECT_EQ(fifo.err, "ratiogen: pkg/tests/06: a FIFO, not a regular file\n");
        // The FIFO still holds its place in the count, so 35 tests are listed and one fails; test
        // 19, changed but valid, is not among the failures.
        EXPECT_NE(fifo.out.find("\n35 tests the judge will import: 1 FAILED\n"), std::string::npos)
            << fifo.out;
    }
    {
        SCOPED_TRACE("no folder");
        // A path that is no folder gets its reason on standard error and no report at all, and an
        // absent path is told apart from a file.
        const Outcome none = run(dir.path, {"--check=cms", "nothere"});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err, "ratiogen: no package in nothere: it does not exist" + newline);
        write_entries(dir.path, {{"file", "not a folder"}});
        const Outcome file = run(dir.path, {"--check=cms", "file"});
        EXPECT_EQ(file.status, 1);
        EXPECT_EQ(file.err, "ratiogen: no package in file: it is not a folder" + newline);
    }
    {
        SCOPED_TRACE("no metadata file");
        const TempDir empty;
        // These tests come without a task.yaml. The folder exists, so the answer is on standard
        // output, unlike that for a missing folder, though the status is 1 for both.
        write_tree(empty.path / "pkg", hand_made("cms", 0, 3));
        const Outcome none = run(empty.path, {"--check=cms", "pkg"});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "no package in pkg: it has no task.yaml, which the judge needs" + newline);
        // Now the file is there and can be read but holds no count, which has a message of its
        // own.
        write_tree(empty.path / "pkg", {{"task.yaml", "name: x\n"}});
        const Outcome uncounted = run(empty.path, {"--check=cms", "pkg"});
        EXPECT_EQ(uncounted.status, 1);
        EXPECT_EQ(uncounted.out,
                  "no tests in pkg as the judge reads it: pkg/task.yaml gives no n_input" + newline);
    }
}

// After writing, the judge's reading of the package is said: where it stops
// at a missing file after this set's tests, tests beyond the count, names
// outside its pattern.
TEST(Export, SaysWhatTheJudgeWillImport) {
    const Entries set = files_from_seed(777);
    struct Case {
        const char *what;
        std::string format;
        Entries package;
        std::string notes; // on standard error; the last line of standard output follows
        std::string line;
    };
    const std::string xml = "<problem><judging><testset "
                            "name=\"tests\"><test-count>35</test-count></testset></judging></problem>\n";
    // The ranges follow the order of import, which for icpc is that of text: 2 falls between 19
    // and 20, so this set's 21 tests are split into 15-19 and 20-35, and the total is 22. A file
    // without its partner gets a note and is not counted, as 3.in and 40.ans show. With 05 and 07
    // the total is 23, and the gap at 06 stops nothing.
    const std::vector<Case> cases = {
        {"tests beyond the setter's count", "polygon",
         [&] {
             // The lambda is called on the spot, because the hand-made tests need more files added
             // before they go into the table. Test 36 gets one note, under its input's name; 37.a
             // has no input, so it is named itself.
             Entries tests = hand_made("polygon", 1, 14);
             tests.insert(
                 {{"problem.xml", xml}, {"tests/36", "0\n"}, {"tests/36.a", "0\n"}, {"tests/37.a", "0\n"}});
             return tests;
         }(),
         "ratiogen: note: pkg/tests/36 is beyond problem.xml's test-count: 35, and Polygon will not import "
         "it\n"
         "ratiogen: note: pkg/tests/37.a is beyond problem.xml's test-count: 35, and Polygon will not import "
         "it",
         "the judge will import 35 tests: 01-14 not from this export, 15-35 this set's"},
        {"names outside Polygon's pattern", "polygon",
         [&] {
             // tests/1 lies beside tests/01 here, and since the one-digit name is not read the
             // total stays at 35.
             Entries tests = hand_made("polygon", 1, 14);
             tests.insert({{"problem.xml", xml}, {"tests/1", "0\n"}, {"tests/1.a", "0\n"}});
             return tests;
         }(),
         "ratiogen: note: pkg/tests/1 is not imported: Polygon reads tests/01\n"
         "ratiogen: note: pkg/tests/1.a is not imported: Polygon reads tests/01.a",
         "the judge will import 35 tests: 01-14 not from this export, 15-35 this set's"},
        {"a gap in the setter's numbers",
         "icpc",
         {{"data/secret/05.in", "0\n"},
          {"data/secret/05.ans", "0\n"},
          {"data/secret/07.in", "1\n1 1\n"},
          {"data/secret/07.ans", "1\n"}},
         "",
         "the judge will import 23 tests: 05, 07 not from this export, 15-35 this set's"},
        {"icpc samples, which the judge imports first",
         "icpc",
         {{"data/sample/1.in", "1\n2 4\n"}, {"data/sample/1.ans", "1\n"}},
         "",
         "the judge will import 22 tests: sample/1 not from this export, 15-35 this set's"},
        {"one-digit icpc names",
         "icpc",
         {{"data/secret/2.in", "0\n"}, {"data/secret/2.ans", "0\n"}, {"data/secret/3.in", "0\n"}},
         "ratiogen: note: pkg/data/secret/2.in has fewer digits than the other tests' names, and the judges "
         "sort names "
         "as text: name it 02.in\n"
         "ratiogen: note: pkg/data/secret/3.in has no answer file beside it, and the judge will not import "
         "it",
         "the judge will import 22 tests: 15-19 this set's, 2 not from this export, 20-35 this set's"},
        {"an answer without its input",
         "icpc",
         {{"data/secret/40.ans", "0\n"}},
         "ratiogen: note: pkg/data/secret/40.ans has no input file beside it, and the judge will not import "
         "it",
         "the judge will import 21 tests: 15-35 this set's"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", c.package);
        const Outcome result = run(dir.path, {"-e", c.format, "pkg"});
        // Notes do not fail an export: status 0 is expected of each case, whether or not it has
        // text on standard error.
        EXPECT_EQ(result.status, 0) << result.err;
        std::string notes = std::regex_replace(c.notes, std::regex("\n"), newline);
        EXPECT_EQ(result.err, notes.empty() ? "" : notes + newline);
        const std::string last = c.line + newline;
        // min keeps the start within the output: with 10 characters printed and 60 expected it is
        // 0, so the comparison fails and shows both texts where substr would have thrown.
        EXPECT_EQ(result.out.substr(result.out.size() - std::min(result.out.size(), last.size())), last);
    }
}

// A folder of a package whose listing fails is named with the system's
// reason, status 1: no export, nor check, takes it for an empty folder.
// (Wine shows the Windows program a listing that fails as an empty one.)
TEST(Export, AListingThatFailsIsNamed) {
    // A plain return counts as a pass. A GTEST_SKIP here would make main exit with 77 when nothing
    // failed, and the whole program would show as skipped.
    if (platform != Platform::Linux)
        return;
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    // dir holds the set and is where the program runs; backing holds the package, which the runs
    // below reach through the mount.
    const TempDir dir, backing;
    write_entries(dir.path, files_from_seed(777));
    // The export goes straight into backing, before any mount stands over it, so the package is
    // complete and the later listing failures come from the mount.
    ASSERT_EQ(run(dir.path, {"--export=icpc", (backing.path / "pkg").string()}).status, 0);
    // The right answer to this input is 1, so 9 is a fault of its own that a check able to list
    // data/sample can name. That is why standard error is searched below and not compared whole.
    write_tree(backing.path / "pkg", {{"data/sample/1.in", "1\n2 4\n"}, {"data/sample/1.ans", "9\n"}});
    for (const std::string folder : {"data/secret", "data/sample"}) {
        SCOPED_TRACE(folder);
        // The mount lasts for one pass of the loop, so one folder fails at a time, and it is gone
        // before backing, declared outside, is removed.
        const FaultyMount mount(backing.path, "pkg/" + folder, "list");
        const std::string package = (mount.point.path / "pkg").string();
        // The program names a folder by the path it was given, so the message is built on the
        // mount point and not on backing.
        const std::string named =
            std::string("ratiogen: ").append(package).append("/").append(folder).append(": ");
        // Export is tried on a package already in place: it too has to list these folders to say
        // what the judge will import.
        for (const std::vector<std::string> &arguments :
             {std::vector<std::string>{"--check=icpc", package}, {"--export=icpc", package}}) {
            const Outcome result = run(dir.path, arguments);
            EXPECT_EQ(result.status, 1) << arguments.front();
            EXPECT_NE(result.err.find(named + "Input/output error\n"), std::string::npos) << result.err;
            // A count given after a failed listing would leave out the tests of that folder, so no
            // such line may appear.
            EXPECT_EQ(result.out.find("the judge will import"), std::string::npos) << result.out;
        }
    }
}

} // namespace
