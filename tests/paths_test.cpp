// The paths an export names and writes: a file under the package's
// directory as typed, the package's name for its metadata, and the names of
// the temporaries it writes first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "commit.h"
#include "harness.h"
#include "package.h"
#include "this_process.h"

namespace {

TEST(Paths, AFileUnderTheDirectoryAsTyped) {
    struct Case {
        std::string dir, relative, path;
    };
    const Case cases[] = {
        {"pkg", "tests/01", "pkg/tests/01"},
        {"pkg/", "tests/01", "pkg/tests/01"}, // the separator typed is not doubled
        {"pkg///", "problem.xml", "pkg/problem.xml"},
        {"/", "task.yaml", "/task.yaml"}, // the root keeps its one separator
        {"//", "task.yaml", "/task.yaml"},
        {"a/b", "data/secret/15.in", "a/b/data/secret/15.in"},
        {".", "x", "./x"},
        {"p", "x", "p/x"}, // a one-letter last component
    };
    for (const Case &c : cases)
        EXPECT_EQ(under(c.dir, c.relative), c.path) << c.dir << " + " << c.relative;
}

TEST(Paths, ThePackagesNameIsTheFolderItStandsFor) {
    const TempDir dir;
    fs::create_directories(dir.path / "top" / "o");
    ASSERT_EQ(chdir((dir.path / "top").c_str()), 0);
    struct Case {
        std::string dir, name;
    };
    const Case cases[] = {
        {"pkg", "pkg"},          {"pkg/", "pkg"},
        {"a/b/pkg//", "pkg"},    {".", "top"},    // the current folder
        {"./", "top"},           {"o/..", "top"}, // .. resolved, not taken as the name
        {"o/./", "o"},           {"../top/o/../..", dir.path.filename().string()},
        {"/srv/judge/p1", "p1"}, {"/srv/judge/p1/..", "judge"},
        {"/", "problem"}, // no component at all
        {"/..", "problem"},      {"x", "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(package_name(c.dir), c.name) << c.dir;
    ASSERT_EQ(chdir("/"), 0);
}

TEST(Paths, TemporariesAreNamedForTheirFiles) {
    const std::string own = std::to_string(process_id());
    EXPECT_EQ(temporary_of("pkg/tests/01", 0), "pkg/tests/.01.ratiogen-" + own + "-0");
    EXPECT_EQ(temporary_of("task.yaml", 3), ".task.yaml.ratiogen-" + own + "-3");
    EXPECT_EQ(temporary_for(fs::path(temporary_of("pkg/data/secret/15.in", 7)).filename().string()), "15.in");
    struct Case {
        std::string name, of; // "" for a name of no temporary
    };
    const Case cases[] = {
        {".15.in.ratiogen-12-0", "15.in"},
        {".problem.yaml.ratiogen-2147483647-1", "problem.yaml"},
        {".a.ratiogen-4294967295-4294967295", "a"}, // the largest numbers a name holds
        {".x.ratiogen-1.ratiogen-2-3", "x.ratiogen-1"},
        {"15.in.ratiogen-12-0", ""}, // no leading dot
        {"..ratiogen-1-2", ""},      // no name
        {".15.in.ratiogen-12", ""},  // one number
        {".15.in.ratiogen-12-", ""},
        {".15.in.ratiogen--0", ""},
        {".15.in.ratiogen-1x-0", ""},
        {".15.in.ratiogen-12345678901-0", ""}, // past ten digits
        {".15.in.ratiogen-+1-0", ""},
        {".notes", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(temporary_for(c.name), c.of) << c.name;
}

TEST(Paths, InputsAsJudgesReadThem) {
    EXPECT_EQ(with_lf("2\r\n1 2\r\n3 6\r\n", "\r\n"), "2\n1 2\n3 6\n");
    EXPECT_EQ(with_lf("0\n", "\n"), "0\n");
    EXPECT_EQ(folder_of("data/secret/15.in"), "data/secret");
    EXPECT_EQ(folder_of("problem.yaml"), "");
}

} // namespace
