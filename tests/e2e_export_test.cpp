// End-to-end tests of --export: the set written into each judge's layout,
// the setter's files kept, and nothing but what exports write touched.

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

// The input files of the tests an export numbered from first writes: those
// the record and the judge's line name as this set's.
std::set<std::string> exported_inputs(const std::string &format, int first) {
    std::set<std::string> inputs;
    for (int number = first; number < first + last_test - first_test + 1; number++)
        inputs.insert(test_path(format, true, number));
    return inputs;
}

// Checks a package an export left: exactly the set's tests numbered from
// first, the setter's files as they were, the metadata file (the program's,
// as the model's pattern has it, where the setter has none), and the record
// listing every file of the program's. Returns the metadata file's text.
std::string expect_package(const fs::path &package, const Entries &set, const std::string &format, int first,
                           const std::string &seed, const Entries &setters = {}) {
    const Entries found = tree(package);
    Entries expected = exported(set, format, first);
    std::set<std::string> listed;
    for (const auto &file : expected)
        listed.insert(file.first);
    const std::string metadata = metadata_name(format);
    std::string text = found.count(metadata) ? found.at(metadata) : "(none)";
    if (setters.count(metadata) == 0) {
        listed.insert(metadata);
        EXPECT_TRUE(
            std::regex_match(text, std::regex(metadata_pattern(format, package.filename().string(), first))))
            << text;
        expected[metadata] = text;
    }
    expected.insert(setters.begin(), setters.end());
    expected[record_name] = found.count(record_name) ? found.at(record_name) : "(none)";
    EXPECT_EQ(found, expected);
    expect_record(package, format, first, seed, listed);
    return text;
}

// What an export into dir (as typed) in the top folder says on standard
// output after the check's report, and on standard error, as the model
// reads the package it left.
void expect_export_said(const Outcome &result, const fs::path &top, const std::string &dir,
                        const std::string &format, int first, const std::string &report, bool new_metadata) {
    const std::string import = judge_import(tree(top / dir), dir, format, exported_inputs(format, first));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, report + written_line(dir, format, new_metadata) + import);
    EXPECT_EQ(result.err, "");
}

// A set exported into a judge's layout: a check first, as --check makes it,
// then exactly the layout's 42 files, byte for byte what the model derives
// from the set, the metadata file, the record, where they went and what the
// judge will import.
TEST(Export, WritesTheCheckedSetInEachLayout) {
    const Entries set = files_from_seed(777);
    const std::string report = check_report(set, "seed: 777");
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const TempDir dir;
        write_entries(dir.path, set);
        // Options may follow the directory, whose name may hold any character.
        const std::string package = "the package \u00fc";
        const int first = first_into_empty(format);
        const std::string numbered = "--first=" + std::to_string(first);
        const Outcome result = run(dir.path, {"--export=" + format, package, "-s", "777", numbered});
        expect_export_said(result, dir.path, package, format, first, report, true);
        const std::string metadata = expect_package(dir.path / package, set, format, first, "777");
        // Made as a run makes its files, not with a temporary file's own mode.
        const mode_t mask = umask(0);
        umask(mask);
        const fs::path first_file = dir.path / package / exported(set, format).begin()->first;
        struct stat status {};
        ASSERT_EQ(stat(first_file.c_str(), &status), 0);
        if (platform == Platform::Linux) {
            EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
            // The folders too, as mkdir makes them.
            ASSERT_EQ(stat(first_file.parent_path().c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0777 & ~mask);
        }
        // Again into the same package: the metadata file stays as it is.
        const Outcome again = run(dir.path, {"--export=" + format, package, "-s", "777", numbered});
        expect_export_said(again, dir.path, package, format, first, report, false);
        EXPECT_EQ(expect_package(dir.path / package, set, format, first, "777"), metadata);

        // Numbered from the judge's first number on; a name that YAML would
        // read as a boolean and a number, and that XML must escape.
        const std::string named = "on & 0012";
        const int lowest = lowest_first(format);
        const Outcome from_first =
            run(dir.path, {"--export=" + format, named, "--first=" + std::to_string(lowest), "-s", "777"});
        expect_export_said(from_first, dir.path, named, format, lowest, report, true);
        EXPECT_EQ(from_first.err, "");
        expect_package(dir.path / named, set, format, lowest, "777");
    }
}

// One export replaces the last one whole, whatever either numbered or laid
// out: the package then holds exactly the new tests, the record and a true
// count, and the earlier export's folders that the new one does not use are
// gone.
TEST(Export, ReplacesTheLastExportWhole) {
    struct Case {
        std::string before_format;
        int before_first;
        std::string format;
        int first;
    };
    const std::vector<Case> cases = {
        {"cms", 0, "cms", 0},     {"icpc", 1, "icpc", 79},      {"icpc", 15, "icpc", 1},
        {"icpc", 1, "icpc", 15},  {"polygon", 1, "polygon", 1}, {"icpc", 15, "cms", 0},
        {"cms", 0, "polygon", 1}, {"polygon", 1, "icpc", 1},
    };
    const Entries older = files_from_seed(778), set = files_from_seed(777);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before_format + " from " + std::to_string(c.before_first) + ", then " + c.format +
                     " from " + std::to_string(c.first));
        const TempDir dir;
        write_entries(dir.path, older);
        const Outcome before =
            run(dir.path, {"-e", c.before_format, "pkg", "--first=" + std::to_string(c.before_first)});
        ASSERT_EQ(before.status, 0) << before.err;
        write_entries(dir.path, set);
        const Outcome after =
            run(dir.path, {"-e", c.format, "pkg", "--first=" + std::to_string(c.first), "-s", "777"});
        const bool same_layout = c.format == c.before_format;
        expect_export_said(after, dir.path, "pkg", c.format, c.first, check_report(set, "seed: 777"),
                           !same_layout);
        expect_package(dir.path / "pkg", set, c.format, c.first, "777");
        if (!same_layout) {
            const std::string folder = fs::path(test_path(c.before_format, true, 1)).begin()->string();
            EXPECT_FALSE(fs::exists(dir.path / "pkg" / folder)) << folder << " is left";
        }
    }
}

// A file of the setter's at a name the export writes, or an exported file
// changed since, is never replaced: the export refuses, naming it and the
// way out, and leaves the package byte for byte as it was; a changed test
// that the export does not write again is kept whole and named. Tests at
// other numbers are kept, and the judge's line names them.
TEST(Export, NeverReplacesTheSettersFiles) {
    const Entries set = files_from_seed(777), older = files_from_seed(778);
    struct Case {
        const char *what;
        std::string format;
        Entries package; // as the setter left it before the export
        int first;
        std::string refusal; // the last line on standard error, "" where the export goes through
    };
    Entries short_count = {{"task.yaml", "name: \"p\"\nn_input: 10\n"}};
    Entries enough_count = hand_made("polygon", 1, 14);
    enough_count["problem.xml"] =
        "<problem><judging><testset "
        "name=\"tests\"><test-count>35</test-count></testset></judging></problem>\n";
    const std::string not_recorded =
        " is not in pkg's export record (a hand-made test, or an export before 1.5.0)";
    const std::vector<Case> cases = {
        {"hand-made 01 to 14, then an export from 01", "icpc", hand_made("icpc", 1, 14), 1,
         "pkg/data/secret/14.ans" + not_recorded + ": move them, or export with other numbers (--first=15)"},
        {"hand-made 01 to 14, then an export from 15", "icpc", hand_made("icpc", 1, 14), 15, ""},
        {"a hand-made 20, then an export from 15", "icpc", hand_made("icpc", 20, 20), 15,
         "pkg/data/secret/20.ans" + not_recorded + ": move them, or export with other numbers (--first=21)"},
        {"hand-made 36 and 37 above the export", "icpc", hand_made("icpc", 36, 37), 15, ""},
        {"hand-made 01 to 14 and the setter's count of 35", "polygon", enough_count, 15, ""},
        {"the setter's task.yaml with n_input 10", "cms", short_count, 14,
         "pkg/task.yaml says n_input: 10, and this export writes tests 14 to 34: set n_input to 35 or more "
         "there"},
        {"the setter's count of 35, and an export from 16", "polygon", enough_count, 16,
         "pkg/problem.xml says test-count: 35, and this export writes tests 16 to 36: set test-count to 36 "
         "or "
         "more there, or export with --first=15"},
        {"a package of 1.4.0 with another set", "icpc", exported(older, "icpc"), 15,
         "pkg/data/secret/35.ans" + not_recorded + ": move them, or export with other numbers (--first=36)"},
        {"a package of 1.4.0 with the same set", "icpc", exported(set, "icpc"), 15, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", c.package);
        const Outcome result =
            run(dir.path, {"-e", c.format, "pkg", "--first=" + std::to_string(c.first), "-s", "777"});
        if (c.refusal.empty()) {
            expect_export_said(result, dir.path, "pkg", c.format, c.first, check_report(set, "seed: 777"),
                               c.package.count(metadata_name(c.format)) == 0);
            Entries setters = c.package;
            for (const auto &file : exported(set, c.format, c.first))
                setters.erase(file.first); // the same bytes, now the export's
            expect_package(dir.path / "pkg", set, c.format, c.first, "777", setters);
            continue;
        }
        EXPECT_EQ(result.status, 1);
        const std::string last = "ratiogen: " + c.refusal + newline;
        EXPECT_TRUE(result.err.size() >= last.size() &&
                    result.err.substr(result.err.size() - last.size()) == last)
            << result.err;
        EXPECT_EQ(tree(dir.path / "pkg"), c.package);
        // The other numbers offered, followed as printed, export.
        std::smatch offered;
        if (std::regex_search(c.refusal, offered, std::regex("--first=[0-9]+"))) {
            const Outcome followed = run(dir.path, {"-e", c.format, "pkg", offered[0].str(), "-s", "777"});
            EXPECT_EQ(followed.status, 0) << offered[0] << ": " << followed.err;
        }
    }

    for (const std::string &format : formats) {
        SCOPED_TRACE(format + ": an exported test changed since");
        const TempDir dir;
        write_entries(dir.path, set);
        const int first = first_into_empty(format);
        const std::string numbered = "--first=" + std::to_string(first);
        const Outcome exported_first = run(dir.path, {"-e", format, "pkg", numbered});
        ASSERT_EQ(exported_first.status, 0) << exported_first.err;
        const std::string changed = test_path(format, true, first + 7);
        write_entries(dir.path / "pkg", {{changed, "1\n2 4\n"}});
        const Entries before = tree(dir.path / "pkg");
        const Outcome refused = run(dir.path, {"-e", format, "pkg", numbered});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(
            refused.err.find("ratiogen: pkg/" + changed + " was changed after the last export: move it"),
            std::string::npos)
            << refused.err;
        EXPECT_EQ(tree(dir.path / "pkg"), before);
        // Numbered so that the export does not write it again: kept whole,
        // and named (where the judge reads on past a gap).
        if (format != "icpc")
            continue;
        const int lowest = lowest_first(format);
        const Outcome kept = run(dir.path, {"-e", format, "pkg", "--first=" + std::to_string(lowest)});
        EXPECT_EQ(kept.status, 0) << kept.err;
        EXPECT_NE(
            kept.err.find("ratiogen: note: pkg/" + changed + " was changed after the last export: kept"),
            std::string::npos)
            << kept.err;
        const std::string answer = test_path(format, false, first + 7);
        Entries setters = {{changed, "1\n2 4\n"}, {answer, before.at(answer)}};
        expect_package(dir.path / "pkg", set, format, lowest, "not found from the files' times", setters);
    }
}

// An export over an earlier one keeps whatever else the package holds: the
// setter's metadata file and notes, a file of the setter's named like a
// temporary; a temporary file that a stopped export left of a name the
// export writes goes, whatever its process number.
TEST(Export, KeepsTheRestOfThePackage) {
    const Entries set = files_from_seed(777), other = files_from_seed(778);
    const std::map<std::string, std::string> setters_metadata = {
        {"icpc", "name: mine\n"},
        {"polygon", "<problem><judging><testset "
                    "name=\"tests\"><test-count>21</test-count></testset></judging></problem>\n"},
        {"cms", "n_input: 21\n"}};
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const TempDir again;
        write_entries(again.path, set);
        const int first = first_into_empty(format);
        const std::string numbered = "--first=" + std::to_string(first);
        ASSERT_EQ(run(again.path, {"-e", format, "pkg", numbered}).status, 0);
        write_entries(again.path, other);
        const auto temporary = [&](bool input, int number, const std::string &process) {
            const fs::path path = test_path(format, input, number);
            return (path.parent_path() / ("." + path.filename().string() + ".ratiogen-" + process + "-0"))
                .string();
        };
        const Entries setters = {{"notes.txt", "not the program's"},
                                 {".notes.ratiogen-2024-1", "the setter's too"},
                                 {metadata_name(format), setters_metadata.at(format)}};
        write_entries(again.path / "pkg", setters);
        write_entries(again.path / "pkg", {{temporary(true, 17, "2147483647"), "cut sh"},
                                           {temporary(true, 18, std::to_string(getpid())), "cut"},
                                           {temporary(false, 20, "1"), "cut"},
                                           {"." + record_name + ".ratiogen-7-0", "cut"}});
        const Outcome replaced = run(again.path, {"-e", format, "-s", "778", numbered, "--", "pkg"});
        expect_export_said(replaced, again.path, "pkg", format, first, check_report(other, "seed: 778"),
                           false);
        expect_package(again.path / "pkg", other, format, first, "778", setters);
    }
}

// What cannot be exported is named, with status 1, before anything is
// written: a set that does not check out (nothing is made, not even the
// directory), a file in the way of a folder or a folder in the way of a
// file, a record too large, a link that loops or leads nowhere.
TEST(Export, FailsNamingWhatStoppedIt) {
    const Entries set = files_from_seed(777);
    {
        SCOPED_TRACE("a damaged set");
        const TempDir dir;
        Entries damaged = set;
        damaged[out_name(20)] = "x";
        write_entries(dir.path, damaged);
        const Outcome result = run(dir.path, {"--export=icpc", "pkg"});
        EXPECT_EQ(result.status, 1);
        const std::string last_line = newline + "nothing written to pkg: the check found faults" + newline;
        EXPECT_TRUE(result.out.size() > last_line.size() &&
                    result.out.substr(result.out.size() - last_line.size()) == last_line)
            << result.out;
        EXPECT_EQ(result.err, "ratiogen: " + out_name(20) + ": expected the answer of " + in_name(20) + ", " +
                                  set.at(out_name(20)) + ", alone, found \"x\"" + newline);
        EXPECT_FALSE(fs::exists(dir.path / "pkg"));
    }
    // What stands in the way is named, on either platform, before anything is written.
    struct InTheWay {
        std::string format, path; // under the run's directory
        bool folder;              // a folder there, else a file
        std::string reason;
    };
    for (const InTheWay &c :
         {InTheWay{"polygon", "pkg", false, "a file, not a folder"},
          {"icpc", "pkg/data", false, "a file, not a folder"},
          {"icpc", "pkg/data/secret", false, "a file, not a folder"},
          {"icpc", "pkg/data/secret/20.ans", true, "a directory, not a regular file"},
          {"cms", "pkg/task.yaml", true, "a directory, not a regular file"},
          {"polygon", "pkg/ratiogen-export.txt", true, "a directory, not a regular file"}}) {
        SCOPED_TRACE(c.path);
        const TempDir dir;
        write_entries(dir.path, set);
        const fs::path path = dir.path / c.path;
        fs::create_directories(path.parent_path());
        if (c.folder)
            fs::create_directories(path / "inside");
        else
            write_entries(path.parent_path(), {{path.filename().string(), "a file"}});
        const Entries before = tree(dir.path);
        const Outcome result = run(dir.path, {"--export=" + c.format, "pkg"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: " + c.path + ": " + c.reason + newline);
        EXPECT_EQ(tree(dir.path), before);
    }
    {
        // A record larger than any an export writes is named so, not as cut short.
        SCOPED_TRACE("a record of 17 MiB");
        const TempDir dir;
        write_entries(dir.path, set);
        write_tree(dir.path / "pkg", {{record_name, std::string(17u << 20, '#')}});
        const Entries before = tree(dir.path);
        const Outcome result = run(dir.path, {"--export=icpc", "pkg"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: pkg/" + std::string(record_name) +
                                  ": too large: over 16 MiB, more than an export writes" + newline);
        EXPECT_EQ(tree(dir.path), before);
    }
    // A link that loops, given as DIR, is named with the system's reason; a
    // DIR too long for the system fails leaving no folder of it made.
    if (platform == Platform::Linux) {
        const TempDir dir;
        write_entries(dir.path, set);
        fs::create_symlink("loop", dir.path / "loop");
        const Outcome looped = run(dir.path, {"--export=icpc", "loop"});
        EXPECT_EQ(looped.status, 1);
        EXPECT_EQ(looped.err, "ratiogen: loop: Too many levels of symbolic links\n");
        std::string long_dir = "d";
        while (long_dir.size() < 4200)
            long_dir += "/" + std::string(200, 'd');
        const Outcome too_long = run(dir.path, {"--export=icpc", long_dir});
        EXPECT_EQ(too_long.status, 1);
        const std::string reason = ": File name too long\n";
        EXPECT_EQ(too_long.err.substr(too_long.err.size() - std::min(too_long.err.size(), reason.size())),
                  reason);
        fs::remove(dir.path / "loop");
        EXPECT_EQ(entries(dir.path), set) << "a folder of the long path is left";
    }
    // A link to nothing, where the setter's metadata file would be (Wine
    // shows the program no Linux link as such).
    if (platform == Platform::Linux) {
        SCOPED_TRACE("a symbolic link to nothing at task.yaml");
        const TempDir dir;
        write_entries(dir.path, set);
        fs::create_directories(dir.path / "pkg");
        fs::create_symlink("gone", dir.path / "pkg/task.yaml");
        const Outcome result = run(dir.path, {"--export=cms", "pkg"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: pkg/task.yaml: a symbolic link to nothing\n");
        EXPECT_EQ(fs::read_symlink(dir.path / "pkg/task.yaml"), "gone");
        EXPECT_EQ(tree(dir.path / "pkg"), (Entries{{"task.yaml", "(not a regular file)"}}));
    }
}

// A full disk at any file, a flush or a rename that fails, midway through an
// export, is named with status 1 and leaves the package as it was, with no
// file cut short or left under a temporary name.
TEST(Export, FailsMidwayLeavingThePackageAsItWas) {
    const Entries set = files_from_seed(777);
    if (!FaultyMount::available())
        GTEST_SKIP() << "needs /dev/fuse and " << FaultyMount::program();
    // An earlier export of another set, which a failed export leaves as it was.
    for (const auto &[file, fault, reason] : {std::tuple<std::string, std::string, std::string>{
                                                  "data/secret/15.in", "write", "No space left on device"},
                                              {"data/secret/27.in", "write", "No space left on device"},
                                              {"data/secret/35.ans", "write", "No space left on device"},
                                              {"data/secret/27.in", "fsync", "Input/output error"},
                                              {"data/secret/22.in", "rename", "Input/output error"},
                                              {"data/secret/35.in", "rename", "Input/output error"},
                                              {"data/secret/35.in", "rename-unlinked", "Input/output error"},
                                              {"problem.yaml", "stat", "Input/output error"}}) {
        SCOPED_TRACE(std::string(fault).append(" fails at ").append(file));
        if (fault == "fsync" && platform != Platform::Linux)
            continue; // under Wine, FlushFileBuffers reports no failure of the flush beneath it
        const TempDir dir, backing;
        write_entries(dir.path, files_from_seed(778));
        ASSERT_EQ(run(dir.path, {"--export=icpc", (backing.path / "pkg").string()}).status, 0);
        const Entries earlier = tree(backing.path / "pkg");
        // A file that holds its new bytes already is left alone, so no fault of it is met.
        if (file != "problem.yaml") {
            ASSERT_NE(earlier.at(file), exported(set, "icpc").at(file));
        }
        const fs::path first_file = backing.path / "pkg/data/secret/15.in";
        const fs::file_time_type first_written = fs::last_write_time(first_file);
        write_entries(dir.path, set);
        Outcome result;
        std::string package;
        {
            const FaultyMount mount(backing.path, "pkg/" + file, fault);
            package = (mount.point.path / "pkg").string();
            result = run(dir.path, {"--export=icpc", package});
        }
        EXPECT_EQ(result.status, 1);
        // Wine gives an I/O error its own words.
        const std::string named = std::string("ratiogen: ").append(package).append("/").append(file) + ": ";
        EXPECT_EQ(result.err.rfind(named, 0), 0u) << result.err;
        if (platform == Platform::Linux || fault == "write") {
            EXPECT_EQ(result.err, std::string(named).append(reason).append(newline));
        }
        EXPECT_EQ(tree(backing.path / "pkg"), earlier);
        // Put back as the very file it was, where the file system has hard
        // links; else its bytes are written again.
        if (fault == "rename") {
            EXPECT_EQ(fs::last_write_time(first_file), first_written);
        }
    }
    {
        // The files a first export had put in place before a rename failed are removed again.
        SCOPED_TRACE("a first export whose rename fails at 22.in");
        const TempDir dir, backing;
        write_entries(dir.path, set);
        Outcome result;
        {
            const FaultyMount mount(backing.path, "pkg/data/secret/22.in", "rename");
            result = run(dir.path, {"--export=icpc", (mount.point.path / "pkg").string()});
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(tree(backing.path / "pkg"), Entries{});
    }
    {
        SCOPED_TRACE("a temporary file that cannot be removed");
        const TempDir dir, backing;
        write_entries(dir.path, set);
        Outcome result;
        std::string package;
        {
            const FaultyMount mount(backing.path, "pkg/data/secret/20.in", "stuck");
            package = (mount.point.path / "pkg").string();
            result = run(dir.path, {"--export=icpc", package});
        }
        EXPECT_EQ(result.status, 1);
        const std::string folder = regex_literal(package + "/data/secret/");
        // Wine's server removes a file only once every handle is closed, and
        // so tells the program nothing of a failure.
        const std::string is_left =
            platform == Platform::Linux ? "; " + folder + "\\.20\\.in\\.ratiogen-[0-9]+-0 is left" : "";
        EXPECT_TRUE(std::regex_match(
            result.err,
            std::regex("ratiogen: " + folder + "20\\.in: No space left on device" + is_left + newline)))
            << result.err;
        const Entries left = tree(backing.path / "pkg");
        EXPECT_EQ(left.size(), 1u);
    }
}

// A path the program names has one separator: on Windows, the one DIR was
// typed with; on Linux a backslash is a character of a name.
TEST(Export, NamesPathsWithTheSeparatorTyped) {
    const TempDir dir;
    write_entries(dir.path, files_from_seed(777));
    const Outcome result = run(dir.path, {"-e", "icpc", "pkg\\sub"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string written = platform == Platform::Windows
                                    ? "21 tests written to pkg\\sub\\data\\secret, and pkg\\sub\\problem.yaml"
                                    : "21 tests written to pkg\\sub/data/secret, and pkg\\sub/problem.yaml";
    EXPECT_NE(result.out.find(newline + written + newline), std::string::npos) << result.out;
    // A last component of one letter after a separator.
    fs::create_directories(dir.path / "o");
    const Outcome short_name = run(dir.path, {"-e", "icpc", "o/p"});
    EXPECT_NE(
        short_name.out.find(newline + "21 tests written to o/p/data/secret, and o/p/problem.yaml" + newline),
        std::string::npos)
        << short_name.out;
}

// A package's metadata names it after the folder DIR stands for: "." the
// current one, "o/.." the one that holds o.
TEST(Export, NamesThePackageForTheFolderItIs) {
    for (const std::string dir_typed : {".", "o/.."}) {
        SCOPED_TRACE(dir_typed);
        const TempDir dir;
        write_entries(dir.path, files_from_seed(777));
        fs::create_directories(dir.path / "o");
        const Outcome result = run(dir.path, {"-e", "icpc", dir_typed});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string metadata = read_file(dir.path / "problem.yaml");
        EXPECT_EQ(metadata.substr(0, metadata.find('\n')), "name: \"" + dir.path.filename().string() + "\"");
    }
}

// An export of a set with tests alike says so, numbered as the package
// numbers them, with the way out, since judges' tools warn of them.
TEST(Export, NotesTestsWithTheSameInput) {
    Entries copied = files_from_seed(777);
    for (const auto &[from, to] : {std::pair{16, 21}, {16, 27}, {18, 30}}) {
        copied[in_name(to)] = copied.at(in_name(from));
        copied[out_name(to)] = copied.at(out_name(from));
    }
    const TempDir dir;
    write_entries(dir.path, copied);
    const Outcome result = run(dir.path, {"-e", "icpc", "pkg", "--first=1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "ratiogen: note: same input in pkg's numbers: tests 02, 07 and 13; tests 04 and "
                          "16, which judges' tools "
                          "warn of: make the set with --cover, or with another seed" +
                              newline);
}

// An export believes its record only for what exports write, and writes
// through no link: a package received from someone else cannot have it
// remove a file elsewhere, in the package or out of it (Wine shows the
// program no Linux link as such).
TEST(Export, TouchesNothingButWhatExportsWrite) {
    const std::string refused = ": move it away to export into pkg afresh";
    struct Case {
        std::string what;
        bool needs_links;
        std::function<void(const fs::path &dir, const std::string &line_of_15)> tamper;
        std::string err; // @LINE@ for the record's last line
    };
    const auto append = [](const fs::path &dir, const std::string &line) {
        std::string record = read_file(dir / "pkg" / record_name);
        write_entries(dir / "pkg", {{record_name, record + line + "\n"}});
    };
    const std::vector<Case> cases = {
        {"a record line naming a file through a link out of the package", true,
         [&](const fs::path &dir, const std::string &line_of_15) {
             fs::create_directories(dir / "outside");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "outside/victim.txt");
             fs::create_directory_symlink("../outside", dir / "pkg/link");
             append(dir, line_of_15.substr(0, 34) + "link/victim.txt");
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists link/victim.txt, a file no export writes" + refused},
        {"a record line naming a setter's file with its checksum", false,
         [&](const fs::path &dir, const std::string &line_of_15) {
             fs::create_directories(dir / "pkg/statement");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "pkg/statement/x.pdf");
             append(dir, line_of_15.substr(0, 34) + "statement/x.pdf");
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists statement/x.pdf, a file no export writes" + refused},
        {"a record with CR LF line endings, as a checkout may give it, naming a setter's file", false,
         [&](const fs::path &dir, const std::string &line_of_15) {
             fs::create_directories(dir / "pkg/statement");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "pkg/statement/x.pdf");
             append(dir, line_of_15.substr(0, 34) + "statement/x.pdf");
             const std::string record = read_file(dir / "pkg" / record_name);
             write_entries(dir / "pkg",
                           {{record_name, std::regex_replace(record, std::regex("\n"), "\r\n")}});
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists statement/x.pdf, a file no export writes" + refused},
        {"a record line naming a folder no export makes", false,
         [&](const fs::path &dir, const std::string &) {
             fs::create_directories(dir / "pkg/statement");
             append(dir, "folder: statement");
         },
         "ratiogen: pkg/" + std::string(record_name) +
             ":@LINE@: it lists the folder statement, which no export makes" + refused},
        {"a journal removing a setter's file with its checksum", false,
         [&](const fs::path &dir, const std::string &line_of_15) {
             fs::create_directories(dir / "pkg/statement");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "pkg/statement/x.pdf");
             write_entries(dir / "pkg", {{journal_name, "layout: icpc\nremove statement/x.pdf was " +
                                                            line_of_15.substr(0, 32) + "\n"}});
         },
         "ratiogen: pkg/" + journal_name + ": it names statement/x.pdf, a file no export writes" + refused},
        {"a journal renaming a file over one out of the package through a link", true,
         [&](const fs::path &dir, const std::string &) {
             fs::create_directories(dir / "outside");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "outside/victim.txt");
             fs::copy_file(dir / "pkg/data/secret/15.in", dir / "pkg/.victim.txt.ratiogen-1-0");
             fs::create_directory_symlink("../outside", dir / "pkg/link");
             write_entries(dir / "pkg", {{journal_name, "layout: icpc\nreplace link/victim.txt by "
                                                        ".victim.txt.ratiogen-1-0 was -\n"}});
         },
         "ratiogen: pkg/" + journal_name + ": it names link/victim.txt, a file no export writes" + refused},
        {"a journal renaming a file that is no temporary of the one it replaces", false,
         [&](const fs::path &dir, const std::string &) {
             write_entries(dir / "pkg", {{journal_name, "layout: icpc\nreplace data/secret/15.in by "
                                                        "16.in was -\n"}});
         },
         "ratiogen: pkg/" + journal_name + ": it names 16.in, no temporary file of data/secret/15.in" +
             refused},
        {"a first export, data a link to a folder out of the package", true,
         [&](const fs::path &dir, const std::string &) {
             fs::remove_all(dir / "pkg");
             fs::create_directories(dir / "outside/data");
             fs::create_directories(dir / "pkg");
             fs::create_directory_symlink("../outside/data", dir / "pkg/data");
         },
         "ratiogen: pkg/data: a symbolic link, not a folder of the package: an export writes nothing through "
         "one; "
         "make it a folder"},
        {"data a link to a folder out of the package", true,
         [&](const fs::path &dir, const std::string &) {
             fs::create_directories(dir / "outside");
             fs::rename(dir / "pkg/data", dir / "outside/data");
             fs::create_directory_symlink("../outside/data", dir / "pkg/data");
         },
         "ratiogen: pkg/data: a symbolic link, not a folder of the package: an export writes nothing through "
         "one; "
         "make it a folder"},
    };
    for (const Case &c : cases) {
        if (c.needs_links && platform != Platform::Linux)
            continue;
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, files_from_seed(777));
        ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg"}).status, 0);
        const std::string record = read_file(dir.path / "pkg" / record_name);
        const size_t at = record.find("  data/secret/15.in\n");
        ASSERT_NE(at, std::string::npos) << record;
        c.tamper(dir.path, record.substr(at - 32, 32 + 20));
        const fs::path record_path = dir.path / "pkg" / record_name;
        const std::string tampered = fs::exists(record_path) ? read_file(record_path) : "";
        const std::string last_line = std::to_string(std::count(tampered.begin(), tampered.end(), '\n'));
        const Entries before = tree(dir.path);
        const Outcome result = run(dir.path, {"--export=icpc", "pkg", "--first=1"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::regex_replace(c.err, std::regex("@LINE@"), last_line) + newline);
        EXPECT_EQ(tree(dir.path), before) << "an entry was touched";
    }
}

// The hand-made tests beside the set go into the package with it, at the
// folder's own numbers by default, each answer the one its input gives,
// with LF: the judge imports all 36 in order, the metadata counts them, the
// record lists them as hand-made, and a re-export removes one no longer
// beside the set, as it does the set's. Numbers a package cannot hold
// refuse the export, with the --first that fits.
TEST(Export, CarriesTheHandMadeTestsBesideTheSet) {
    const Entries set = files_from_seed(777);
    std::map<int, Lines> hand_made;
    Entries folder = set;
    for (int N = 1; N <= 36; N = N == 14 ? 36 : N + 1) {
        hand_made[N] = {{1, N + 1}, {2, 2 * (N + 1)}, {3, 3}};
        folder[in_name(N)] = input_file(hand_made[N]);
        if (N % 2 == 1) // the others' answers are the export's to give
            folder[out_name(N)] = answer_file(hand_made[N]) + newline;
    }
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const int first = default_first(format);
        const auto number = [&](int N) { return number_name(format, N - first_test + first); };
        const TempDir dir;
        write_entries(dir.path, folder);
        const Outcome result = run(dir.path, {"--export=" + format, "pkg"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("36 tests written to"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("the judge will import 36 tests: " + number(1) + "-" + number(14) +
                                  " hand-made beside the set, " + number(15) + "-" + number(35) +
                                  " this set's, " + number(36) + " hand-made beside the set" + newline),
                  std::string::npos)
            << result.out;
        Entries expected = exported(set, format);
        std::set<std::string> listed = {metadata_name(format)}, listed_hand_made;
        for (const auto &[N, lines] : hand_made) {
            const std::string input = test_path(format, true, N - first_test + first),
                              answer = test_path(format, false, N - first_test + first);
            expected[input] = input_file(lines, Platform::Linux);
            expected[answer] = answer_file(lines) + "\n";
            listed_hand_made.insert({input, answer});
        }
        for (const auto &file : expected)
            listed.insert(file.first);
        Entries package = tree(dir.path / "pkg");
        EXPECT_EQ(package.erase(metadata_name(format)), 1u);
        EXPECT_EQ(package.erase(record_name), 1u);
        EXPECT_EQ(package, expected);
        expect_record(dir.path / "pkg", format, first, "not found from the files' times", listed,
                      listed_hand_made);
        const Outcome checked = run(dir.path, {"--check=" + format, "pkg"});
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_NE(checked.out.find("beside set ok"), std::string::npos) << checked.out;
        EXPECT_NE(checked.out.find("36 tests the judge will import: all ok"), std::string::npos)
            << checked.out;

        fs::remove(dir.path / in_name(36));
        ASSERT_EQ(run(dir.path, {"--export=" + format, "pkg"}).status, 0);
        EXPECT_FALSE(fs::exists(dir.path / "pkg" / test_path(format, true, 36 - first_test + first)));
        EXPECT_NE(
            run(dir.path, {"--check=" + format, "pkg"}).out.find("35 tests the judge will import: all ok"),
            std::string::npos);

        const Entries before = tree(dir.path);
        const Outcome low =
            run(dir.path, {"--export=" + format, "pkg", "--first=" + std::to_string(first - 1)});
        EXPECT_EQ(low.status, 1);
        EXPECT_EQ(low.err, "ratiogen: .1.in would be test " + std::to_string(first - 15) +
                               ", below the judge's first, " + number_name(format, lowest_first(format)) +
                               ": export with --first=" + std::to_string(first) + newline);
        EXPECT_EQ(tree(dir.path), before);

        // Past the last number a package's names hold, with the --first that fits below it.
        write_entries(dir.path, {{in_name(36), input_file(hand_made[36])}});
        const Outcome high = run(dir.path, {"--export=" + format, "pkg", "--first=79"});
        EXPECT_EQ(high.status, 1);
        EXPECT_EQ(high.err,
                  "ratiogen: .36.in would be test 100, past the last that a package's names hold, 99: "
                  "export with --first=78" +
                      newline);
    }
}

// The metadata the export wrote counts the setter's tests that follow the
// set's in the package, so that a re-export after them leaves none out.
TEST(Export, CountsTheSettersTestsAfterTheSet) {
    for (const std::string format : {"polygon", "cms"}) {
        SCOPED_TRACE(format);
        const TempDir dir;
        write_entries(dir.path, files_from_seed(777));
        ASSERT_EQ(
            run(dir.path, {"--export=" + format, "pkg", "--first=" + std::to_string(lowest_first(format))})
                .status,
            0);
        const int after = lowest_first(format) + 21;
        write_tree(dir.path / "pkg", hand_made(format, after, after + 13));
        const Outcome result =
            run(dir.path, {"--export=" + format, "pkg", "--first=" + std::to_string(lowest_first(format))});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("the judge will import 35 tests"), std::string::npos) << result.out;
    }
}

// An export that the judge would not import whole writes nothing: it names
// where the judge would stop, and the ways out that work from there, each
// of which, followed as printed, exports.
TEST(Export, RefusesWhatTheJudgeWouldNotImport) {
    const Entries set = files_from_seed(777);
    struct Case {
        const char *what;
        std::string format;
        Entries package;      // the setter's, before the export
        std::set<int> beside; // the hand-made tests beside the set
        std::string err;
    };
    const std::string xml = "<problem><judging><testset "
                            "name=\"tests\"><test-count>35</test-count></testset></judging></problem>\n";
    Entries cms_inputs;
    for (int number = 0; number < 14; number++)
        cms_inputs["input/input" + std::to_string(number) + ".txt"] = "0\n";
    Entries count_40 = hand_made("polygon", 1, 14);
    count_40["problem.xml"] = "<problem><judging><testset "
                              "name=\"tests\"><test-count>40</test-count></testset></judging></problem>\n";
    std::set<int> but_3 = {1, 2};
    for (int N = 4; N <= 14; N++)
        but_3.insert(N);
    const std::vector<Case> cases = {
        {"polygon into an empty folder",
         "polygon",
         {},
         {},
         "pkg/tests/01: missing, and Polygon's import fails there, importing no test: add the hand-made "
         "tests "
         ".1.in-.14.in beside the set, or export with --first=1"},
        {"cms into an empty folder",
         "cms",
         {},
         {},
         "pkg/input/input0.txt: missing, and CMS's import fails there, importing no test: add the "
         "hand-made "
         "tests .1.in-.14.in beside the set, or export with --first=0"},
        {"polygon with tests/01 alone",
         "polygon",
         {{"tests/01", "0\n"}, {"tests/01.a", "0\n"}},
         {},
         "pkg/tests/02: missing, and Polygon's import fails there, importing no test: add the hand-made "
         "tests "
         ".2.in-.14.in beside the set, or export with --first=2"},
        {"the setter's count, and no tests before the set's",
         "polygon",
         {{"problem.xml", xml}},
         {},
         "pkg/tests/01: missing, and Polygon's import fails there, importing no test: add the hand-made "
         "tests "
         ".1.in-.14.in beside the set"},
        {"the setter's count past the tests",
         "polygon",
         count_40,
         {},
         "pkg/tests/36: missing, and Polygon's import fails there, importing no test: add the hand-made "
         "tests "
         ".36.in-.40.in beside the set"},
        {"cms inputs 0 to 13 without outputs",
         "cms",
         cms_inputs,
         {},
         "pkg/output/output0.txt: missing, and CMS's import fails there, importing no test"},
        {"hand-made tests beside the set but .3.in",
         "polygon",
         {},
         but_3,
         "pkg/tests/03: missing, and Polygon's import fails there, importing no test: add the hand-made "
         "tests "
         ".3.in beside the set"},
    };
    const auto hand_made_input = [](int N) { return input_file({{1, N + 1}, {3, 3}}); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const auto prepare = [&](const std::set<int> &beside) {
            fs::remove_all(dir.path);
            fs::create_directories(dir.path);
            write_entries(dir.path, set);
            for (const int N : beside)
                write_entries(dir.path, {{in_name(N), hand_made_input(N)}});
            if (!c.package.empty())
                write_tree(dir.path / "pkg", c.package);
        };
        prepare(c.beside);
        const Entries before = tree(dir.path);
        const Outcome refused = run(dir.path, {"-e", c.format, "pkg"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "ratiogen: " + c.err + newline);
        const std::string judge = c.format == "cms" ? "CMS" : "Polygon";
        const std::string last = std::string("nothing written to pkg: ")
                                     .append(judge)
                                     .append(" would not import every test the export writes")
                                     .append(newline);
        EXPECT_EQ(refused.out.substr(refused.out.size() - std::min(refused.out.size(), last.size())), last);
        EXPECT_EQ(tree(dir.path), before) << "an entry was touched";

        // Each way out, followed as printed.
        std::smatch found;
        if (std::regex_search(c.err, found, std::regex("--first=([0-9]+)"))) {
            prepare(c.beside);
            const Outcome followed = run(dir.path, {"-e", c.format, "pkg", found[0].str()});
            EXPECT_EQ(followed.status, 0) << found[0] << ": " << followed.err;
        }
        if (std::regex_search(c.err, found,
                              std::regex("add the hand-made tests \\.([0-9]+)\\.in(-\\.([0-9]+)\\.in)?"))) {
            std::set<int> beside = c.beside;
            const int low = std::stoi(found[1]), high = found[3].matched ? std::stoi(found[3]) : low;
            for (int N = low; N <= high; N++)
                beside.insert(N);
            prepare(beside);
            const Outcome followed = run(dir.path, {"-e", c.format, "pkg"});
            EXPECT_EQ(followed.status, 0) << found[0] << ": " << followed.err;
            EXPECT_NE(followed.out.find("the judge will import"), std::string::npos);
        }
    }
}

} // namespace
