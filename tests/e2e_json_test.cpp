// End-to-end tests of --json: the report of a check, a package's check and
// an export as one JSON document, read with a JSON library as a script
// reads it. Each case runs the text report and the JSON one on the same
// files; the text made here from the document must be the text report, line
// for line, so the document holds all the text says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e.h"
#include "harness.h"
#include "model.h"

namespace {

using nlohmann::json;

constexpr unsigned seed = 777;

// The lines of a text, each without its line ending.
std::vector<std::string> lines_in(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(newline, at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + newline.size();
    }
    return lines;
}

std::string optional_number(const json &value) {
    return value.is_null() ? "-" : std::to_string(value.get<long long>());
}

// A row of the table: a set's test number takes four columns, a package's
// test name nine.
std::string row(bool of_package, const std::string &test, const json &row, const std::string &third,
                const std::string &result) {
    const std::string lines = optional_number(row.at("lines")), answer = optional_number(row.at("answer"));
    char line[200];
    if (of_package)
        std::snprintf(line, sizeof line, "%-9s %-5s %-6s %-10s %s", test.c_str(), lines.c_str(),
                      answer.c_str(), third.c_str(), result.c_str());
    else
        std::snprintf(line, sizeof line, "%-4s %-5s %-6s %-10s %s", test.c_str(), lines.c_str(),
                      answer.c_str(), third.c_str(), result.c_str());
    return line;
}

// What standard error says of a report's refusal, faults and notes (the
// document keeps the last two apart, so callers compare them sorted). A
// message that names its file itself stands alone.
std::vector<std::string> error_lines(const json &report) {
    std::vector<std::string> said;
    if (report.contains("refusal"))
        said.push_back("ratiogen: " + report.at("refusal").get<std::string>());
    for (const char *kind : {"faults", "notes"})
        for (const json &remark : report.at(kind)) {
            const std::string message = remark.at("message");
            const std::string file = remark.value("file", "");
            std::string line = std::string(kind == std::string("notes") ? "note: " : "");
            if (file.empty() || message.rfind(file, 0) == 0)
                line += message;
            else
                line +=
                    file + (remark.contains("line") ? ":" + std::to_string(remark.at("line").get<int>()) : "")
                               .append(": ")
                               .append(message);
            said.push_back("ratiogen: " + line);
        }
    return said;
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines under a table: the bounds, the same inputs and the values past
// the draws, each test by its name in the document.
std::vector<std::string> reach_lines(const json &report) {
    const auto name = [](const json &test) {
        return test.is_string() ? test.get<std::string>() : std::to_string(test.get<int>());
    };
    std::string bounds;
    for (const json &bound : report.at("bounds_not_reached"))
        bounds += (bounds.empty() ? "" : ", ") + bound.get<std::string>();
    std::vector<std::string> lines = {bounds.empty() ? "bounds: all reached"
                                                     : "bounds not reached: " + bounds};
    std::string same;
    for (const json &group : report.at("same_input")) {
        same += same.empty() ? "tests " : "; tests ";
        for (size_t i = 0; i < group.size(); i++)
            same += (i == 0 ? "" : i + 1 == group.size() ? " and " : ", ") + name(group[i]);
    }
    if (!same.empty())
        lines.push_back("same input: " + same);
    std::string past;
    for (const json &test : report.at("past_draws"))
        past += (past.empty() ? "" : ", ") + name(test.at("test")) + " (" +
                test.at("value").get<std::string>() + ")";
    if (!past.empty())
        lines.push_back("beyond the draws' bounds: tests " + past);
    return lines;
}

// How a table's closing line ends: "all ok", or "2 FAILED".
std::string verdict(int failed) { return failed == 0 ? "all ok" : std::to_string(failed) + " FAILED"; }

std::vector<int> numbers(const json &values) { return values.get<std::vector<int>>(); }

std::string seed_line(const json &found) {
    if (found.at("seed").is_null())
        return seed_not_found;
    std::string line = "seed: " + std::to_string(found.at("seed").get<unsigned>());
    const int of_seed = found.at("tests");
    if (of_seed != last_test - first_test + 1) {
        std::string named =
            found.at("other_runs").empty() ? "" : "not " + ranges(numbers(found.at("other_runs")));
        if (!found.at("faulty").empty())
            named += (named.empty() ? "" : "; ") + ranges(numbers(found.at("faulty"))) + " faulty";
        line += " for " + (of_seed == 0 ? std::string("none") : std::to_string(of_seed)) + " of 21 tests" +
                (named.empty() ? "" : " (" + named + ")");
    }
    if (found.contains("files_seed"))
        line += "; the files are seed " + std::to_string(found.at("files_seed").get<unsigned>()) + "'s";
    return line;
}

// The text a set's check says, made from its report: standard output's
// lines, and standard error's (sorted).
struct Said {
    std::vector<std::string> out, err;
};

Said set_check_text(const json &check) {
    Said said;
    said.err = error_lines(check);
    const json &mixed = check.at("mixed");
    if (!mixed.empty()) {
        const auto whose = [](const json &run) {
            if (run.contains("seed"))
                return "seed " + std::to_string(run.at("seed").get<unsigned>()) + "'s";
            return std::string(run.at("run") == "older" ? "an older run's" : "a stopped run's");
        };
        const std::vector<int> first = numbers(mixed[0].at("tests"));
        std::string line = "ratiogen: the set mixes " + std::to_string(mixed.size()) +
                           " runs: " + (first.size() == 1 ? "test " : "tests ") + ranges(first) +
                           (first.size() == 1 ? " is " : " are ") + whose(mixed[0]);
        for (size_t i = 1; i < mixed.size(); i++)
            line += ", " + ranges(numbers(mixed[i].at("tests"))) + " " + whose(mixed[i]);
        said.err.push_back(line + "; run ratiogen again");
    }
    said.err = sorted(said.err);
    if (check.at("tests").empty())
        return said;
    said.out.push_back("test lines answer multiplier result");
    for (const json &test : check.at("tests")) {
        const int N = test.at("test");
        std::string result = test.at("result");
        if (test.at("from") == "hand-made")
            result +=
                " (hand-made" +
                (test.value("export_writes_answer", false)
                     ? "; no " + out_name(N) + ": an export writes " + optional_number(test.at("answer"))
                     : "") +
                ")";
        said.out.push_back(
            row(false, std::to_string(N), test, optional_number(test.at("multiplier")), result));
    }
    const int hand_made = check.at("hand_made"), failed = check.at("failed");
    said.out.push_back("21 tests checked" +
                       (hand_made == 0 ? "" : " (and " + std::to_string(hand_made) + " hand-made)") + ": " +
                       verdict(failed));
    for (const std::string &line : reach_lines(check))
        said.out.push_back(line);
    said.out.push_back(seed_line(check.at("seed")));
    return said;
}

Said package_check_text(const json &package) {
    Said said;
    said.err = sorted(error_lines(package));
    if (package.contains("verdict"))
        said.out.push_back(package.at("verdict"));
    if (package.at("tests").empty())
        return said;
    said.out.push_back("test      lines answer from       result");
    for (const json &test : package.at("tests"))
        said.out.push_back(row(true, test.at("test"), test, test.at("from"), test.at("result")));
    for (const std::string &line : reach_lines(package))
        said.out.push_back(line);
    const int imported = package.at("imported"), failed = package.at("failed");
    said.out.push_back(std::to_string(imported) + (imported == 1 ? " test" : " tests") +
                       " the judge will import: " + verdict(failed));
    return said;
}

// Runs the report as text and as JSON, each in a directory of its own that
// lay makes alike, and checks that both end alike, that the JSON run says
// nothing on standard error, and that the text made from the document is
// the text report. Returns the document.
using Lay = std::function<void(const fs::path &)>;
json both_reports(const Lay &lay, const std::vector<std::string> &arguments,
                  const std::function<Said(const json &)> &text_of) {
    const TempDir for_text, for_json;
    lay(for_text.path);
    lay(for_json.path);
    const Outcome text = run(for_text.path, arguments);
    std::vector<std::string> with_json = arguments;
    with_json.push_back("--json");
    const Outcome as_json = run(for_json.path, with_json);
    EXPECT_EQ(as_json.status, text.status);
    EXPECT_EQ(as_json.err, "");
    json document = json::parse(as_json.out);
    EXPECT_EQ(document.at("format"), 1);
    EXPECT_EQ(document.at("status"), text.status);
    const Said said = text_of(document);
    EXPECT_EQ(said.out, lines_in(text.out));
    EXPECT_EQ(said.err, sorted(lines_in(text.err)));
    return document;
}

// The set's files, their times the second of the seed that writes them.
void lay_out(const fs::path &dir, unsigned of_seed, const std::vector<std::string> &names = all_files()) {
    const Entries files = files_from_seed(of_seed);
    Entries some;
    for (const std::string &name : names)
        some[name] = files.at(name);
    write_entries(dir, some);
    set_times(dir, names, static_cast<std::time_t>(of_seed));
}

// The check's report holds each line the text report has, in every state a
// set can be in: whole, damaged with hand-made tests beside it, mixed by two
// runs, checked against another seed, absent, and of the other platform.
TEST(Check, JsonReportHoldsTheTextReport) {
    struct Case {
        std::string what;
        std::function<void(const fs::path &)> lay;
        std::vector<std::string> arguments = {"--check"};
        std::function<void(const json &)> expect = [](const json &) {};
    };
    const std::vector<Case> cases = {
        {"a whole set",
         [](const fs::path &dir) { lay_out(dir, seed); },
         {"--check"},
         [](const json &check) {
             EXPECT_EQ(check.at("seed").at("seed"), seed);
             EXPECT_EQ(check.at("tests").size(), 21u);
             const Entries set = files_from_seed(seed);
             for (const json &test : check.at("tests")) {
                 const Lines lines = lines_of(set.at(in_name(test.at("test"))));
                 EXPECT_EQ(test.at("lines"), lines.size());
                 EXPECT_EQ(std::to_string(test.at("answer").get<int>()), answer_file(lines));
             }
         }},
        {"damaged, with hand-made tests",
         [](const fs::path &dir) {
             lay_out(dir, seed);
             write_entries(dir, {{".16.in", "2" + newline + "1 x" + newline},
                                 {".17.out", "99"},
                                 {".3.in", "1\n2 4\n"},    // its answer file missing
                                 {".40.in", "1\n3 4\n"},   // b no multiple of a
                                 {".41.in", "1\n25 25\n"}, // past the draws
                                 {".42.in", "1\n2 4\n"},
                                 {".42.out", "1\n"}}); // the same input as 3
         },
         {"--check"},
         [](const json &check) {
             const json &faults = check.at("faults");
             EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const json &fault) {
                 return fault.at("file") == ".16.in" && fault.at("line") == 2;
             })) << faults;
             EXPECT_EQ(check.at("tests").front().at("export_writes_answer"), true);
             EXPECT_EQ(check.at("same_input"), json::parse("[[3, 42]]"));
         }},
        {"mixed by two runs",
         [](const fs::path &dir) {
             lay_out(dir, seed);
             std::vector<std::string> newer;
             for (int N = first_test; N <= 20; N++)
                 newer.insert(newer.end(), {in_name(N), out_name(N)});
             lay_out(dir, seed + 1, newer);
         },
         {"--check"},
         [](const json &check) { EXPECT_EQ(check.at("mixed").size(), 2u); }},
        {"against another seed",
         [](const fs::path &dir) { lay_out(dir, seed); },
         {"--check", "--seed=5"},
         [](const json &check) { EXPECT_EQ(check.at("seed").at("files_seed"), seed); }},
        {"no set",
         [](const fs::path &) {},
         {"--check"},
         [](const json &check) { EXPECT_TRUE(check.contains("refusal")); }},
        {"the other platform's",
         [](const fs::path &dir) {
             write_entries(dir, files_from_seed(seed, other_platform()));
             write_entries(dir, {{".20.out", "x"}});
         },
         {"--check"},
         [](const json &check) { EXPECT_EQ(check.at("faults").size(), 1u); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json document = both_reports(
            c.lay, c.arguments, [](const json &report) { return set_check_text(report.at("check")); });
        c.expect(document.at("check"));
    }
}

// The package's check and the export report likewise: a fresh export, its
// package checked whole and damaged, none there, and a refused export.
TEST(Export, JsonReportHoldsTheTextReport) {
    const auto export_text = [](const json &document) {
        Said said = set_check_text(document.at("check"));
        const json &exported = document.at("export");
        said.out.push_back(exported.at("outcome"));
        if (exported.contains("imported"))
            said.out.push_back(exported.at("imported"));
        for (const std::string &line : error_lines(exported))
            said.err.push_back(line);
        said.err = sorted(said.err);
        return said;
    };
    const auto package_text = [](const json &document) { return package_check_text(document.at("package")); };
    const auto set = [](const fs::path &dir) {
        lay_out(dir, seed);
        write_entries(dir, {{".36.in", "1\n25 25\n"}, {".36.out", "1\n"}}); // past the draws
    };
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const std::vector<std::string> export_into = {"--export=" + format, "pkg",
                                                      "--first=" + std::to_string(first_into_empty(format))},
                                       check = {"--check=" + format, "pkg"};
        const Lay after_export = [&](const fs::path &dir) {
            set(dir);
            ASSERT_EQ(run(dir, export_into).status, 0);
        };
        const json written = both_reports(set, export_into, export_text);
        EXPECT_EQ(written.at("export").at("written"), true);
        json checked = both_reports(after_export, check, package_text);
        EXPECT_EQ(checked.at("package").at("imported"), 22);
        EXPECT_EQ(checked.at("package").at("past_draws").size(), 1u);
        // Faults and notes: a file gone, a file the judge passes over.
        const Entries tests = exported(files_from_seed(seed), format);
        const auto damaged = [&](const fs::path &dir) {
            after_export(dir);
            fs::remove(dir / "pkg" / tests.begin()->first);
            write_entries(dir / "pkg", {{"stray.ratiogen-1-0", ""}});
        };
        checked = both_reports(damaged, check, package_text);
        EXPECT_EQ(checked.at("status"), 1);
        EXPECT_FALSE(checked.at("package").at("faults").empty());
        both_reports(set, check, package_text); // no package there
        // A file changed after the export stands where the next one writes.
        const auto edited = [&](const fs::path &dir) {
            after_export(dir);
            write_entries(dir / "pkg", {{std::next(tests.begin())->first, "edited\n"}});
        };
        const json refused = both_reports(edited, export_into, export_text);
        EXPECT_EQ(refused.at("export").at("written"), false);
        EXPECT_EQ(refused.at("status"), 1);
    }
}

} // namespace
