// End-to-end tests of --check: a set as the program writes it, its damaged
// files named, and which run made it, found from the files' times.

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

// A check of a set the program wrote passes, with or without the set's seed,
// prints the table the model gives, and leaves the directory as it was.
TEST(Check, PassesTheProgramsOwnSet) {
    const TempDir dir;
    const Outcome written = run(dir.path);
    ASSERT_EQ(written.status, 0);
    std::optional<unsigned> seed; // the second the run drew from
    for (std::time_t second = written.started; second <= written.ended; second++)
        if (entries(dir.path) == files_from_seed(static_cast<unsigned>(second)))
            seed = static_cast<unsigned>(second);
    ASSERT_TRUE(seed) << "the set is that of no second the run lay in";
    const Entries before = entries(dir.path);
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"--check"},
                                               {"-c"},
                                               {"--check", "--seed", std::to_string(*seed)},
                                               {"-cs" + std::to_string(*seed)}}) {
        SCOPED_TRACE(arguments.front());
        const Outcome result = run(dir.path, arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, check_report(before, "seed: " + std::to_string(*seed)));
        EXPECT_EQ(entries(dir.path), before);
    }
}

// Each kind of damage is named by its file and line, with status 1, and the
// check writes nothing. The damage falls on the first test with three pairs
// or more, of a set that is otherwise whole.
TEST(Check, NamesTheFirstFaultOfEachDamagedFile) {
    constexpr unsigned seed = 777;
    const Entries set = files_from_seed(seed);
    int N = first_test;
    while (lines_of(set.at(in_name(N))).size() < 3)
        N++;
    const std::string in = in_name(N), out = out_name(N), at = in + ":";
    const Lines lines = lines_of(set.at(in));
    const size_t n = lines.size();
    std::vector<std::string> rows = {std::to_string(n)}; // the input's lines, without their endings
    for (const auto &[a, b] : lines)
        rows.push_back(std::to_string(a) + " " + std::to_string(b));
    const auto joined = [](const std::vector<std::string> &text) {
        std::string file;
        for (const std::string &row : text)
            file += row + newline;
        return file;
    };
    const auto with_row = [&](size_t number, const std::string &text) {
        std::vector<std::string> changed = rows;
        changed.at(number - 1) = text;
        return joined(changed);
    };
    const auto pair_at = [&](const std::string &line) {
        return at + "2: expected a pair \"a b\", found " + line;
    };
    const std::string answer = set.at(out),
                      count_wanted = at + "1: expected the count of pairs, 0 to 100, found ";
    const std::string other_ending = platform == Platform::Linux ? "\r\n" : "\n";
    const std::string wrong_ending = platform == Platform::Linux
                                         ? "a line ends with CR LF; this platform's files end lines with LF"
                                         : "a line ends with LF; this platform's files end lines with CR LF";
    // Another valid first pair, with the same multiplier: the answer stays.
    const auto [a, b] = lines.front();
    const int other_a = a % 20 + 1;
    const std::string edited_pair = std::to_string(other_a) + " " + std::to_string(b / a * other_a);

    struct Case {
        std::string what;
        std::function<void(const fs::path &)> damage;
        std::vector<std::string> faults; // what standard error names, in order; none for a set that passes
        std::vector<std::string> arguments = {"--check"};
    };
    const auto write = [](const std::string &name, const std::string &bytes) {
        return [=](const fs::path &dir) { write_entries(dir, {{name, bytes}}); };
    };
    const auto both = [](auto first, auto second) {
        return [=](const fs::path &dir) {
            first(dir);
            second(dir);
        };
    };
    std::vector<std::string> short_rows = rows, long_rows = rows;
    short_rows.resize(n - 1);
    long_rows.push_back("1 1");
    const std::string whole = joined(rows);
    const std::string last_pair = rows.back();
    const std::string cut_inside_pair =
        joined({rows.begin(), rows.end() - 1}) + last_pair.substr(0, last_pair.find(' ') + 2);
    const auto utf16 = [](const std::string &text) {
        std::string wide = "\xFF\xFE";
        for (const char c : text)
            wide += std::string{c, '\0'};
        return wide;
    };
    const std::vector<Case> cases = {
        {"fewer pairs than the count",
         write(in, joined(short_rows)),
         {at + std::to_string(n) + ": the count says " + std::to_string(n) + " pairs, the file ends after " +
          std::to_string(n - 2)}},
        {"a pair past the count",
         write(in, joined(long_rows)),
         {at + std::to_string(n + 2) + ": the count says " + std::to_string(n) + " pairs, the file goes on after them"}},
        {"no line ending after the last line",
         write(in, whole.substr(0, whole.size() - newline.size())),
         {at + std::to_string(n + 1) + ": the file ends inside this line, with no line ending"}},
        {"one line ending of the other platform",
         write(in, joined({rows[0]}) + rows[1] + other_ending + joined({rows.begin() + 2, rows.end()})),
         {at + "2: " + wrong_ending}},
        {"every file with the other platform's line endings",
         [&](const fs::path &dir) {
             for (int test = first_test; test <= last_test; test++)
                 write_entries(dir, {{in_name(test), std::regex_replace(set.at(in_name(test)), std::regex(newline),
                                                                        other_ending)}});
         },
         {std::string("every input file ends its lines with ") +
          (platform == Platform::Linux ? "CR LF" : "LF") +
          ": where git converted them, add the .gitattributes line '.* -text' (or set core.autocrlf=false) and "
          "check them out again; a set the " +
          (platform == Platform::Linux ? "Windows program wrote checks with --platform=windows"
                                       : "Linux program wrote checks with --platform=linux")}},
        {"a leading zero", write(in, with_row(2, "0" + rows[1])), {pair_at("\"0" + rows[1] + "\"")}},
        {"a sign", write(in, with_row(2, "+" + rows[1])), {pair_at("\"+" + rows[1] + "\"")}},
        {"two spaces", write(in, with_row(2, std::regex_replace(rows[1], std::regex(" "), "  "))),
         {pair_at("\"" + std::regex_replace(rows[1], std::regex(" "), "  ") + "\"")}},
        {"a trailing space", write(in, with_row(2, rows[1] + " ")), {pair_at("\"" + rows[1] + " \"")}},
        {"a tab, a C escape with the digits after it plain", write(in, with_row(2, "12\t132")),
         {pair_at("\"12\\t132\"")}},
        {"another control byte, and the hex digit after it escaped too", write(in, with_row(2, "3\x01" "6")),
         {pair_at("\"3\\x01\\x36\"")}},
        {"a NUL byte", write(in, with_row(2, std::string("3 6\0", 4))), {pair_at("\"3 6\\0\"")}},
        {"a past 20", write(in, with_row(2, "21 42")), {at + "2: expected a from 1 to 20, found \"21 42\""}},
        {"b not a multiple of a", write(in, with_row(2, "3 7")),
         {at + "2: expected b a multiple of 3 from 3 to 150, found \"3 7\""}},
        {"b past 50 times a", write(in, with_row(2, "3 153")),
         {at + "2: expected b a multiple of 3 from 3 to 150, found \"3 153\""}},
        {"b with more digits than a run writes", write(in, with_row(2, "7 20300")),
         {at + "2: expected b a multiple of 7 from 7 to 350, found \"7 20300\""}},
        {"a too long for any number", write(in, with_row(2, "123456789012 3")),
         {at + "2: expected a from 1 to 20, found \"123456789012 3\""}},
        {"b of 0", write(in, with_row(2, "3 0")), {at + "2: expected b a multiple of 3 from 3 to 150, found \"3 0\""}},
        {"a count past 100", write(in, with_row(1, "101")), {count_wanted + "\"101\""}},
        {"a byte-order mark", write(in, "\xEF\xBB\xBF" + whole), {in + ": the file starts with a UTF-8 byte-order mark"}},
        {"UTF-16 text", write(in, utf16(whole)),
         {in + ": the file is UTF-16 text (it starts with the bytes FF FE); the program writes ASCII"}},
        {"a file cut inside a pair", write(in, cut_inside_pair),
         {at + std::to_string(n + 1) + ": the file ends inside this line, with no line ending"}},
        {"a last line cut after its CR", write(in, whole.substr(0, whole.size() - 1) + (newline.size() == 1 ? "\r" : "")),
         {at + std::to_string(n + 1) + ": the file ends inside this line, with no line ending"}},
        {"an empty input file", write(in, ""), {at + "1: expected the count of pairs, the file is empty"}},
        {"a huge input file, read no further than a valid one can go",
         [&](const fs::path &dir) { fs::resize_file(dir / in, std::uintmax_t{64} << 30); },
         {at + std::to_string(n + 2) + ": the count says " + std::to_string(n) + " pairs, the file goes on after them"}},
        {"a directory in place of the input file",
         [&](const fs::path &dir) {
             fs::remove(dir / in);
             fs::create_directory(dir / in);
         },
         {in + ": a directory, not a regular file"}},
        {"a FIFO in place of the input file",
         [&](const fs::path &dir) {
             fs::remove(dir / in);
             ASSERT_EQ(mkfifo((dir / in).c_str(), 0644), 0);
         },
         {in + ": a FIFO, not a regular file"}},
        {"a device in place of the input file",
         [&](const fs::path &dir) {
             fs::remove(dir / in);
             fs::create_symlink("/dev/zero", dir / in);
         },
         {in + ": a device, not a regular file"}},
        {"no input file, and the answer judged by its form alone", [&](const fs::path &dir) { fs::remove(dir / in); },
         {in + ": No such file or directory"}},
        {"no answer file", [&](const fs::path &dir) { fs::remove(dir / out); }, {out + ": No such file or directory"}},
        {"an answer with a line ending", write(out, answer + newline),
         {out + ": expected the answer of " + in + ", " + answer + ", alone, found \"" + answer +
          (platform == Platform::Linux ? "\\n\"" : "\\r\\n\"")}},
        {"a wrong answer", write(out, std::to_string(std::stoi(answer) + 1)),
         {out + ": holds " + std::to_string(std::stoi(answer) + 1) + ", the answer of " + in + " is " + answer}},
        {"a damaged input file and an answer that is not a number", both(write(in, ""), write(out, "x")),
         {at + "1: expected the count of pairs, the file is empty",
          out + ": expected an answer from 0 to 100 alone, found \"x\""}},
        {"a damaged input file and an answer past 100", both(write(in, ""), write(out, "101")),
         {at + "1: expected the count of pairs, the file is empty",
          out + ": expected an answer from 0 to 100 alone, found \"101\""}},
        {"an answer longer than any", write(out, "1000"), {out + ": holds \"1000\", more than an answer can be"}},
        {"an answer that goes on past what is read", write(out, "12345"),
         {out + ": holds \"1234\"..., more than an answer can be"}},
        {"no set at all",
         [&](const fs::path &dir) {
             for (const std::string &name : all_files())
                 fs::remove(dir / name);
         },
         {"no set here: none of .15.in to .35.out exists"}},
        // Half a set is a set with faults, not none.
        {"every answer file removed",
         [&](const fs::path &dir) {
             for (int N = first_test; N <= last_test; N++)
                 fs::remove(dir / out_name(N));
         },
         [] {
             std::vector<std::string> missing;
             for (int N = first_test; N <= last_test; N++)
                 missing.push_back(out_name(N) + ": No such file or directory");
             return missing;
         }()},
        {"a damaged input file and a number for its answer", both(write(in, ""), write(out, "99")),
         {at + "1: expected the count of pairs, the file is empty"}},
        {"a hand-edited, valid test", write(in, with_row(2, edited_pair)), {}},
        {"a hand-edited, valid test, checked against its seed",
         write(in, with_row(2, edited_pair)),
         {at + "2: seed 777 writes \"" + rows[1] + "\" there, the file has \"" + edited_pair + "\""},
         {"--check", "--seed", "777"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_entries(dir.path, set);
        c.damage(dir.path);
        const Entries before = entries(dir.path);
        const Outcome result = run(dir.path, c.arguments);
        // A fault not of one file (no set, another platform's line endings)
        // fails every test, and leaves no input for the bounds.
        std::string faults;
        // Tests whose files break their form, and whole ones that are not the seed's.
        std::set<int> faulty, inputs_failed, not_the_seeds;
        for (const std::string &fault : c.faults) {
            faults.append("ratiogen: ").append(fault).append(newline);
            const bool by_seed = fault.find(": seed ") != std::string::npos;
            for (int test = first_test; test <= last_test; test++) {
                const bool all = fault[0] != '.', input = fault.rfind(in_name(test) + ":", 0) == 0;
                if (all || input || fault.rfind(out_name(test) + ":", 0) == 0)
                    (by_seed ? not_the_seeds : faulty).insert(test);
                if ((all || input) && !by_seed)
                    inputs_failed.insert(test);
            }
        }
        std::set<int> failed = faulty;
        failed.insert(not_the_seeds.begin(), not_the_seeds.end());
        EXPECT_EQ(result.err, faults);
        EXPECT_EQ(result.status, failed.empty() ? 0 : 1);
        EXPECT_EQ(entries(dir.path), before);
        // A fault not of one file is the whole report: no table, bounds or seed follow.
        if (failed.size() == 21 && c.faults.size() == 1 && c.faults[0][0] != '.') {
            EXPECT_EQ(result.out, "");
            continue;
        }
        // The table: the model's row for each test that passes, FAILED for the others.
        std::string table = "test lines answer multiplier result" + newline;
        for (int test = first_test; test <= last_test; test++)
            table += failed.count(test) ? std::to_string(test).append(" [^\r\n]* FAILED").append(newline)
                                        : regex_literal(check_row(test, lines_of(before.at(in_name(test)))));
        // With a seed, the line counts its tests and names the others, then
        // the faulty ones (single tests in this table).
        std::string seed_line = c.arguments.size() > 1 ? "seed: " + c.arguments.back() : seed_not_found;
        const auto listed = [](const std::set<int> &tests) { return ranges({tests.begin(), tests.end()}); };
        if (c.arguments.size() > 1 && !failed.empty())
            seed_line += " for " + std::to_string(21 - failed.size()) + " of 21 tests (" +
                         (not_the_seeds.empty() ? "" : "not " + listed(not_the_seeds)) +
                         (!not_the_seeds.empty() && !faulty.empty() ? "; " : "") +
                         (faulty.empty() ? "" : listed(faulty) + " faulty") + ")";
        table +=
            "21 tests checked: " + (failed.empty() ? "all ok" : std::to_string(failed.size()) + " FAILED");
        table += newline;
        table += regex_literal(bounds_line(before.count(in) ? before : set, inputs_failed));
        table += regex_literal(seed_line + newline);
        EXPECT_TRUE(std::regex_match(result.out, std::regex(table))) << result.out;
    }
}

// A check against a seed that did not make the set: the bounds and inputs
// are the files' still, and the seed line says how many tests are that
// seed's, naming the others.
// Quiet, a check, a package check and an export print what they print but
// the table: the lines under it, and the faults on standard error.
TEST(Check, QuietLeavesOutTheTable) {
    const TempDir dir;
    Entries set = files_from_seed(777);
    set[out_name(20)] = "0";
    write_entries(dir.path, set);
    const auto table_left_out = [](const std::string &report, const std::string &heading) {
        std::istringstream lines(report);
        std::string kept, line;
        bool in_table = false;
        while (std::getline(lines, line)) {
            in_table = in_table || line.rfind(heading, 0) == 0;
            const bool row = in_table && (line.rfind(heading, 0) == 0 || std::isdigit(line[0]) != 0) &&
                             line.find(" tests ") == std::string::npos;
            if (!row)
                kept += line + "\n";
        }
        return kept;
    };
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--check"}, "test lines"},
        {{"--check", "--seed", "777"}, "test lines"},
        {{"--export=icpc", "pkg"}, "test lines"},
    };
    for (const auto &[arguments, heading] : cases) {
        SCOPED_TRACE(arguments.front());
        const Outcome whole = run(dir.path, arguments);
        std::vector<std::string> quiet_arguments = arguments;
        quiet_arguments.push_back("--quiet");
        const Outcome quiet = run(dir.path, quiet_arguments);
        EXPECT_EQ(quiet.status, whole.status);
        EXPECT_EQ(quiet.err, whole.err);
        EXPECT_EQ(quiet.out, table_left_out(whole.out, heading));
        EXPECT_NE(quiet.out.find(" FAILED"), std::string::npos) << quiet.out;
    }
    set[out_name(20)] = files_from_seed(777).at(out_name(20));
    write_entries(dir.path, set);
    ASSERT_EQ(run(dir.path, {"--export=icpc", "pkg"}).status, 0);
    write_entries(dir.path / "pkg" / "data" / "secret", {{"20.ans", "9\n"}});
    const Outcome whole = run(dir.path, {"--check=icpc", "pkg"});
    const Outcome quiet = run(dir.path, {"-q", "--check=icpc", "pkg"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, whole.err);
    EXPECT_EQ(quiet.out, table_left_out(whole.out, "test      lines"));
    EXPECT_NE(quiet.out.find("21 tests the judge will import: 1 FAILED"), std::string::npos) << quiet.out;
}

TEST(Check, AgainstAnotherSeedSaysHowManyAreIts) {
    const Entries set = files_from_seed(778), other = files_from_seed(777);
    std::vector<int> not_its;
    for (int N = first_test; N <= last_test; N++)
        if (set.at(in_name(N)) != other.at(in_name(N)) || set.at(out_name(N)) != other.at(out_name(N)))
            not_its.push_back(N);
    ASSERT_FALSE(not_its.empty());
    const int its = last_test - first_test + 1 - static_cast<int>(not_its.size());
    const TempDir dir;
    write_entries(dir.path, set);
    const Outcome result = run(dir.path, {"--check", "--seed", "777"});
    EXPECT_EQ(result.status, 1);
    const std::string last = bounds_line(set) + same_input_line(set) + "seed: 777 for " +
                             (its == 0 ? std::string("none") : std::to_string(its)) + " of 21 tests (not " +
                             ranges(not_its) + ")" + newline;
    EXPECT_TRUE(result.out.size() > last.size() && result.out.substr(result.out.size() - last.size()) == last)
        << result.out;

    // A run's own set, checked against another seed: the seed its files'
    // times find is named too.
    const TempDir fresh;
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(run(fresh.path).status, 0);
    const std::time_t after = std::time(nullptr);
    std::optional<unsigned> made;
    for (std::time_t second = before; second <= after; second++)
        if (files_from_seed(static_cast<unsigned>(second)) == entries(fresh.path))
            made = static_cast<unsigned>(second);
    ASSERT_TRUE(made);
    const Outcome against = run(fresh.path, {"--check", "--seed", "777"});
    EXPECT_EQ(against.status, 1);
    const std::string named = "; the files are seed " + std::to_string(*made) + "'s" + newline;
    EXPECT_TRUE(against.out.size() > named.size() &&
                against.out.substr(against.out.size() - named.size()) == named)
        << against.out;
}

// A check takes its turn as a run does: it waits for a run writing the set,
// says so, and then checks the whole set.
TEST(Check, WaitsForARunWritingThere) {
    const TempDir dir;
    const std::unique_ptr<Process> writer = stopped_run(dir.path, 5);
    Process check(with_arguments({"--check", "--seed", "5"}), dir.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(check.running()) << "it did not wait";
    writer->signal(SIGCONT);
    expect_silent_success(writer->wait());
    const Outcome checked = check.wait();
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "ratiogen: waiting for a run in this directory" + newline);
    EXPECT_EQ(checked.out, check_report(files_from_seed(5), "seed: 5"));
}

// A check without a seed finds it among the seconds the files were written
// in: a set of one run is that run's, edits after it are told apart from the
// files of an earlier run, and a set two runs left mixed fails. Each set is
// laid out as runs leave them: the files of the seed of second T, written at T.
TEST(Check, FindsTheSeedFromTheFilesTimes) {
    const std::time_t now = std::time(nullptr);
    const Entries newest = files_from_seed(static_cast<unsigned>(now));
    // Tests 18 to 35 of an older set, of no pairs where the newest set's are
    // too, would be the newest run's: the older sets here have none such.
    const auto empty_tests = [&](unsigned seed) {
        const Entries files = files_from_seed(seed);
        int of_its_own = 0;
        for (int N = 18; N <= last_test; N++) {
            const bool empty = files.at(in_name(N)) == input_file({});
            if (empty && newest.at(in_name(N)) == input_file({}))
                return -1;
            of_its_own += empty ? 1 : 0;
        }
        return of_its_own;
    };
    // An earlier run's set with a test of no pairs, which is that run's
    // beside its tests with pairs; and a set made with a seed.
    std::time_t earlier = now - 600;
    while (empty_tests(static_cast<unsigned>(earlier)) < 1)
        earlier--;
    unsigned seeded = 777;
    while (empty_tests(seeded) < 0)
        seeded++;
    const auto seed_of = [](std::time_t second) { return static_cast<unsigned>(second); };
    const std::vector<std::string> first_three = {in_name(15),  out_name(15), in_name(16),
                                                  out_name(16), in_name(17),  out_name(17)};
    const auto run_at = [](unsigned seed, std::time_t when,
                           const std::vector<std::string> &names = all_files()) {
        return [=](const fs::path &dir) {
            const Entries files = files_from_seed(seed);
            for (const std::string &name : names)
                write_entries(dir, {{name, files.at(name)}});
            set_times(dir, names, when);
        };
    };
    // A valid edit of a test with pairs: its first pair, another a with the same multiplier.
    // Not of test 15: made into one of no pairs as the newest file, test 15 is
    // what a run stopped after it leaves, for any second whose seed draws it so.
    int edited = first_test + 1;
    while (lines_of(newest.at(in_name(edited))).empty())
        edited++;
    Lines lines = lines_of(newest.at(in_name(edited)));
    lines.front() = {lines.front().first % 20 + 1,
                     lines.front().second / lines.front().first * (lines.front().first % 20 + 1)};
    struct Case {
        std::string what;
        std::vector<std::function<void(const fs::path &)>> steps;
        std::string seed_line, err;
    };
    const std::string tests_of_now = "tests 15-17 are seed " + std::to_string(now) + "'s, ";
    const std::vector<Case> cases = {
        {"one run's set", {run_at(seed_of(now), now)}, "seed: " + std::to_string(now), ""},
        {"a test edited by hand",
         {run_at(seed_of(now), now),
          [&](const fs::path &dir) {
              write_entries(dir, {{in_name(edited), input_file(lines)}});
          }},
         "seed: " + std::to_string(now) + " for 20 of 21 tests (not " + std::to_string(edited) + ")",
         ""},
        {"a test edited into one of no pairs",
         {run_at(seed_of(now), now),
          [&](const fs::path &dir) {
              write_entries(dir, {{in_name(edited), input_file({})}, {out_name(edited), "0"}});
          }},
         "seed: " + std::to_string(now) + " for 20 of 21 tests (not " + std::to_string(edited) + ")",
         ""},
        {"times that point at no seed", {run_at(seed_of(now), 1000000000)}, seed_not_found, ""},
        {"a run stopped after its third test, over one without a seed that has a test of no pairs",
         {run_at(seed_of(earlier), earlier), run_at(seed_of(now), now, first_three)},
         "seed: " + std::to_string(now) + " for 3 of 21 tests",
         "ratiogen: the set mixes 2 runs: " + tests_of_now + "18-35 seed " + std::to_string(earlier) +
             "'s; run ratiogen again"},
        {"a run stopped after its third test, over one with a seed",
         {run_at(seeded, earlier), run_at(seed_of(now), now, first_three)},
         "seed: " + std::to_string(now) + " for 3 of 21 tests",
         "ratiogen: the set mixes 2 runs: " + tests_of_now + "18-35 an older run's; run ratiogen again"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        for (const auto &step : c.steps)
            step(dir.path);
        const Entries before = entries(dir.path);
        const Outcome result = run(dir.path, {"--check"});
        const bool mixed = !c.err.empty();
        EXPECT_EQ(result.status, mixed ? 1 : 0);
        EXPECT_EQ(result.err, mixed ? c.err + newline : "");
        if (mixed) {
            EXPECT_TRUE(std::regex_search(result.out, std::regex("\n18 [^\r\n]* FAILED\r?\n"))) << result.out;
            EXPECT_TRUE(std::regex_search(result.out, std::regex("\n17 [^\r\n]* ok\r?\n"))) << result.out;
            EXPECT_TRUE(
                std::regex_search(result.out, std::regex(regex_literal(c.seed_line + newline) + "$")));
        } else {
            EXPECT_EQ(result.out, check_report(before, c.seed_line));
        }
        EXPECT_EQ(entries(dir.path), before);
    }
}

// What a run with arguments leaves when it is killed just before it opens
// .18.in, over what dir holds: tests 15 to 17 its own, the rest as they were.
// A Linux program is killed so (strace, where it is installed); the Windows
// program, whose files Wine's server opens, runs whole beside dir and its
// first three tests are moved over, with their times. Returns the seed the run
// drew.
unsigned killed_before_test_18(const fs::path &dir, const std::vector<std::string> &arguments) {
    const std::vector<std::string> first_three = {in_name(15),  out_name(15), in_name(16),
                                                  out_name(16), in_name(17),  out_name(17)};
    Outcome result;
    if (platform == Platform::Linux && on_path("strace")) {
        Launch how;
        how.launcher = under_strace({"-o", "/dev/null", "-P", in_name(18), "-e", "trace=openat,open", "-e",
                                     "inject=openat,open:signal=KILL:when=1"});
        result = Process(with_arguments(arguments), dir, how).wait();
        EXPECT_EQ(result.status, 128 + SIGKILL) << result.err;
    } else {
        const fs::path beside = dir.parent_path() / (dir.filename().string() + ".whole");
        fs::create_directory(beside);
        result = run(beside, arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        for (const std::string &name : first_three)
            fs::rename(beside / name, dir / name);
        fs::remove_all(beside);
    }
    // The seed: the one given, or the second the run drew from.
    for (std::time_t second = result.started - 1; second <= result.ended + 1; second++) {
        const auto seed = static_cast<unsigned>(arguments.empty() ? second : std::stoul(arguments.back()));
        const Entries drawn = files_from_seed(seed);
        if (std::all_of(first_three.begin(), first_three.end(),
                        [&](const std::string &name) { return read_file(dir / name) == drawn.at(name); }))
            return seed;
    }
    ADD_FAILURE() << "the killed run's tests are no seed's";
    return 0;
}

// Sets made as users make them, by runs killed over older sets: the set's run
// is the one whose files are newest, and a test older than every file of it
// is an older run's, whatever its seed, so the set is mixed and fails; tests
// 15 on of no seed found, newer than the run and written as a run writes,
// are a stopped run's, and fail too.
TEST(Check, TellsTheSetsRunByItsFilesTimes) {
    const auto at = [](const std::string &names, unsigned seed) {
        return names + " seed " + std::to_string(seed) + "'s";
    };
    struct Case {
        std::string what;
        std::function<std::optional<unsigned>(const fs::path &)> lay; // the older set, and its seed
        std::vector<std::string> killed;                              // the killed run's arguments
        bool older_found = false; // whether the check finds the older set's seed from the times
    };
    const auto program_run = [](const std::vector<std::string> &arguments) {
        return [=](const fs::path &dir) -> std::optional<unsigned> {
            const Outcome made = run(dir, arguments);
            EXPECT_EQ(made.status, 0) << made.err;
            if (!arguments.empty())
                return static_cast<unsigned>(std::stoul(arguments.back()));
            for (std::time_t second = made.started; second <= made.ended; second++)
                if (files_from_seed(static_cast<unsigned>(second)) == entries(dir))
                    return static_cast<unsigned>(second);
            ADD_FAILURE() << "the run's set is no seed's of its seconds";
            return std::nullopt;
        };
    };
    const unsigned ahead = static_cast<unsigned>(std::time(nullptr)) + 1;
    const std::vector<Case> cases = {
        {"a run killed over a set made with --seed in the same second", program_run({"--seed", "777"}), {}},
        {"a run killed over a copy whose times are a second old",
         [](const fs::path &dir) -> std::optional<unsigned> {
             write_entries(dir, files_from_seed(778));
             set_times(dir, all_files(), std::time(nullptr) - 1);
             return std::nullopt;
         },
         {}},
        {"a run killed over the set of the next second, made just before",
         program_run({"--seed", std::to_string(ahead)}),
         {},
         true},
        {"a run with --seed killed over a plain run's set", program_run({}), {"--seed", "777"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int tries = 0; tries < 3; tries++) {
            const TempDir parent;
            const fs::path dir = parent.path / "set";
            fs::create_directory(dir);
            std::optional<unsigned> older = c.lay(dir);
            const unsigned killed = killed_before_test_18(dir, c.killed);
            if (older && *older == killed)
                continue; // the second went on into the older set's own: both are one seed's
            const Outcome result = run(dir, {"--check"});
            if (!c.killed.empty()) {
                // The run with a seed is found from no time: its tests are newer than the set's, and
                // written from 15 on in a run's order, a stopped run's.
                ASSERT_TRUE(older);
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.err, "ratiogen: the set mixes 2 runs: " + at("tests 18-35 are", *older) +
                                          ", 15-17 a stopped run's; run ratiogen again" + newline);
                EXPECT_TRUE(
                    std::regex_search(result.out, std::regex("\n17 [^\r\n]* FAILED\r?\n18 [^\r\n]* ok")))
                    << result.out;
                EXPECT_TRUE(std::regex_search(
                    result.out, std::regex(regex_literal("seed: " + std::to_string(*older) +
                                                         " for 18 of 21 tests (not 15-17)" + newline) +
                                           "$")))
                    << result.out;
            } else {
                EXPECT_EQ(result.status, 1);
                const bool named = older && c.older_found;
                EXPECT_EQ(result.err, "ratiogen: the set mixes 2 runs: " + at("tests 15-17 are", killed) +
                                          ", " + (named ? at("18-35", *older) : "18-35 an older run's") +
                                          "; run ratiogen again" + newline);
                EXPECT_TRUE(std::regex_search(result.out, std::regex("\n18 [^\r\n]* FAILED\r?\n")))
                    << result.out;
                EXPECT_TRUE(
                    std::regex_search(result.out, std::regex(regex_literal("seed: " + std::to_string(killed) +
                                                                           " for 3 of 21 tests" + newline) +
                                                             "$")))
                    << result.out;
            }
            break;
        }
    }
}

// A hand edit after a run passes and is named; a set whose 42 files have 42
// times, days apart, as a copy that keeps some times leaves it, still finds
// its seed and nothing wrong.
TEST(Check, NamesTheTestsEditedAfterTheRun) {
    const TempDir dir;
    const Outcome made = run(dir.path);
    ASSERT_EQ(made.status, 0) << made.err;
    unsigned seed = static_cast<unsigned>(made.started);
    while (files_from_seed(seed) != entries(dir.path) && seed <= made.ended)
        seed++;
    write_entries(dir.path, {{in_name(20), input_file({{1, 1}})}, {out_name(20), "1"}});
    const Outcome edited = run(dir.path, {"--check"});
    EXPECT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(edited.err, "");
    EXPECT_EQ(edited.out, check_report(entries(dir.path),
                                       "seed: " + std::to_string(seed) + " for 20 of 21 tests (not 20)"));
    // A broken test is named too, so that the tests counted and named are the set.
    const std::string last_line = std::to_string(seed) + " for 19 of 21 tests (not 20; 19 faulty)" + newline;
    write_entries(dir.path, {{out_name(19), "x"}});
    const Outcome broken = run(dir.path, {"--check"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.out.size() > last_line.size() &&
                broken.out.substr(broken.out.size() - last_line.size()) == last_line)
        << broken.out;

    const TempDir spread;
    const Entries set = files_from_seed(seed);
    write_entries(spread.path, set);
    const std::vector<std::string> names = all_files();
    for (size_t k = 0; k < names.size(); k++)
        set_times(spread.path, {names[k]},
                  static_cast<std::time_t>(seed) + static_cast<std::time_t>(k) * 86400);
    const Outcome checked = run(spread.path, {"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(checked.out, check_report(set, "seed: " + std::to_string(seed)));
}

// --cover writes the first seed's set, from the one given on, that reaches
// every bound with no two inputs alike, and says which; a plain check of it
// finds that seed from the files' times.
TEST(Check, ACoverSetReachesEveryBoundAndIsFound) {
    const auto covers = [](const Entries &set) {
        return bounds_line(set) == "bounds: all reached" + newline && same_input_line(set).empty();
    };
    for (const unsigned start : {2026u, 4294967200u}) {
        SCOPED_TRACE(start);
        unsigned expected = start;
        while (!covers(files_from_seed(expected)))
            expected++;
        const TempDir dir;
        const Outcome made = run(dir.path, {"--cover", "--seed", std::to_string(start)});
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.err, "");
        EXPECT_EQ(made.out, "seed: " + std::to_string(expected) + newline);
        EXPECT_EQ(entries(dir.path), files_from_seed(expected));
    }
    const TempDir dir;
    const Outcome made = run(dir.path, {"--cover"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string seed_line = made.out.substr(0, made.out.size() - newline.size());
    const unsigned seed = static_cast<unsigned>(std::stoul(seed_line.substr(6)));
    EXPECT_TRUE(covers(files_from_seed(seed)));
    EXPECT_LE(made.started, static_cast<std::time_t>(seed));
    const Outcome checked = run(dir.path, {"--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, check_report(files_from_seed(seed), seed_line));
}

// The bounds of the draws: a set made to reach them all says so, and one
// that misses some names each one missed, in order.
TEST(Check, NamesTheBoundsNoTestReaches) {
    Entries none_reached;
    for (int N = first_test; N <= last_test; N++) {
        none_reached[in_name(N)] = input_file({{2, 4}, {3, 6}});
        none_reached[out_name(N)] = "2";
    }
    Lines edges(100, {1, 50});
    edges.back() = {20, 20};
    Entries but_an_empty_test = none_reached;
    but_an_empty_test[in_name(15)] = input_file(edges);
    but_an_empty_test[out_name(15)] = "99";
    Entries all_reached = but_an_empty_test;
    all_reached[in_name(16)] = input_file({});
    all_reached[out_name(16)] = "0";
    for (const auto &[set, line] :
         {std::pair{all_reached, "bounds: all reached"},
          std::pair{but_an_empty_test, "bounds not reached: n=0"},
          std::pair{none_reached, "bounds not reached: n=0, n=100, a=1, a=20, k=1, k=50"}}) {
        SCOPED_TRACE(line);
        const TempDir dir;
        write_entries(dir.path, set);
        const Outcome result = run(dir.path, {"--check"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(bounds_line(set), line + newline);
        EXPECT_EQ(result.out, check_report(set, seed_not_found));
    }
}

// Tests whose inputs are the same are named, in groups, and pass: the seed
// drew them, and a judge's tools only warn of them.
TEST(Check, NamesTestsWithTheSameInput) {
    unsigned seed = 1;
    while (same_input_line(files_from_seed(seed)).empty())
        seed++;
    if (platform == Platform::Linux) {
        EXPECT_EQ(seed, 43u);
    }
    const TempDir dir;
    write_entries(dir.path, files_from_seed(seed));
    const Outcome drawn = run(dir.path, {"--check", "--seed", std::to_string(seed)});
    EXPECT_EQ(drawn.status, 0);
    EXPECT_EQ(drawn.out, check_report(files_from_seed(seed), "seed: " + std::to_string(seed)));
    EXPECT_NE(drawn.out.find(same_input_line(files_from_seed(seed))), std::string::npos);

    Entries copied = files_from_seed(777);
    for (const auto &[from, to] : {std::pair{16, 21}, {16, 27}, {18, 30}}) {
        copied[in_name(to)] = copied.at(in_name(from));
        copied[out_name(to)] = copied.at(out_name(from));
    }
    ASSERT_EQ(same_input_line(copied), "same input: tests 16, 21 and 27; tests 18 and 30" + newline);
    write_entries(dir.path, copied);
    const Outcome made = run(dir.path, {"--check", "--seed", "777"});
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.out.find(same_input_line(copied)), std::string::npos) << made.out;
}

// The setter's tests beside the set, .1.in-.14.in and .36.in-.99.in, are
// read as judges read a test: each a row in its number's place, its answer
// file optional and taken with or without a newline, its lines ending in LF
// or the set's newline, its values past the draws named and no fault. Other
// names are nobody's business. The seed is still the set's.
TEST(Check, ReadsTheHandMadeTestsBesideTheSet) {
    const Entries set = files_from_seed(777);
    ASSERT_EQ(same_input_line(set), "");
    const Lines small = {{1, 2}, {3, 6}}, wide = {{30, 60}, {7, 7}}, last = {{2, 4}};
    const auto lf = [](const Lines &lines) { return input_file(lines, Platform::Linux); };
    const TempDir dir;
    write_entries(dir.path, set);
    write_entries(dir.path, {{in_name(1), lf(small)},
                             {out_name(1), answer_file(small)},
                             {in_name(14), lf(small)},
                             {out_name(14), answer_file(small) + "\n"},
                             {in_name(36), lf(wide)},
                             {in_name(99), input_file(last)},
                             {out_name(99), answer_file(last) + newline},
                             {".0.in", "x"},
                             {".100.in", "x"},
                             {".7.txt", "x"}});
    const auto row = [](int N, const Lines &lines, const std::string &note) {
        char text[120];
        std::snprintf(text, sizeof text, "%-4d %-5zu %-6s %-10s ok (hand-made%s)", N, lines.size(),
                      answer_file(lines).c_str(), "-", note.c_str());
        return text + newline;
    };
    std::string table =
        "test lines answer multiplier result" + newline + row(1, small, "") + row(14, small, "");
    for (int N = first_test; N <= last_test; N++)
        table += check_row(N, lines_of(set.at(in_name(N))));
    table += row(36, wide, "; no .36.out: an export writes " + answer_file(wide)) + row(99, last, "") +
             "21 tests checked (and 4 hand-made): all ok" + newline + bounds_line(set) +
             "same input: tests 1 and 14" + newline + "beyond the draws' bounds: tests 36 (a = 30)" +
             newline + "seed: 777" + newline;
    const Outcome checked = run(dir.path, {"--check", "--seed", "777"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(checked.out, table);

    struct Case {
        std::string what;
        Entries files;
        std::string err;
    };
    std::vector<Case> cases = {
        {"a count with a leading zero",
         {{in_name(3), "02\n1 2\n3 6\n"}},
         ".3.in:1: expected the count of pairs, found \"02\""},
        {"b no multiple of a",
         {{in_name(3), "2\n1 2\n2 5\n"}},
         ".3.in:3: expected b a multiple of 2, found \"2 5\""},
        {"a wrong answer",
         {{in_name(3), lf(small)}, {out_name(3), "5"}},
         ".3.out: expected the answer of .3.in, 2, with or without a newline, found \"5\""},
        {"an answer with two newlines",
         {{in_name(40), lf(small)}, {out_name(40), "2\n\n"}},
         ".40.out: expected the answer of .40.in, 2, with or without a newline, found \"2\\n\\n\""},
    };
    if (platform == Platform::Linux)
        cases.push_back({"CR LF on Linux",
                         {{in_name(3), input_file(small, Platform::Windows)}},
                         ".3.in:1: a line ends with CR LF; judges read files whose lines end with LF"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir faulty;
        write_entries(faulty.path, set);
        write_entries(faulty.path, c.files);
        const Outcome result = run(faulty.path, {"--check", "--seed", "777"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ratiogen: " + c.err + newline);
        EXPECT_NE(result.out.find("21 tests checked (and 1 hand-made): 1 FAILED"), std::string::npos)
            << result.out;
    }
}

} // namespace
