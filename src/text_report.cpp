/*
 * Turns finished reports into the text the user reads. The small functions build strings from
 * parts of a report, and the show_ functions hand these to print or complain. For a set or a
 * package, the refusal and remarks come first, and a report with no rows ends before its table.
 * The table and its closing lines are joined into one string and printed by a single call; quiet
 * drops the heading and rows but keeps the closing lines.
 */
#include "text_report.h"

#include <cstdio>

#include "output.h"
#include "set_shape.h"

namespace {

std::string shown(const std::optional<long long> &value) { return value ? std::to_string(*value) : "-"; }

// How a table's closing line ends: "all ok", or "2 FAILED".
std::string verdict(int failed) { return failed == 0 ? "all ok" : std::to_string(failed) + " FAILED"; }

// A row of the table; a hand-made test's result says whose it is and,
// where its answer file is missing, the answer an export writes for it.
std::string row_line(const SetRow &row) {
    std::string result = row.ok ? "ok" : "FAILED";
    if (row.hand_made)
        result +=
            " (hand-made" +
            (row.answer_missing ? "; no " + out_name(row.test) + ": an export writes " + shown(row.answer)
                                : "") +
            ")";
    // The column widths, each with a space after it, match the heading in show_set_report, so a
    // change to one needs the other.
    char line[160];
    std::snprintf(line, sizeof line, "%-4d %-5s %-6s %-10s %s\n", row.test, shown(row.lines).c_str(),
                  shown(row.answer).c_str(), shown(row.multiplier).c_str(), result.c_str());
    return line;
}

} // namespace

// Needs at least one run, since front() is read unchecked; find_seed gives either no runs or two
// and more. Only the first run gets "tests ... are", and the rest follow in short form: "the set
// mixes 2 runs: tests 15-17 are seed 5's, 18-35 an older run's; run ratiogen again".
std::string mixed_line(const std::vector<MixedRun> &runs) {
    const auto whose = [](const MixedRun &run) {
        return run.kind == MixedRun::OfSeed  ? "seed " + std::to_string(run.seed) + "'s"
               : run.kind == MixedRun::Older ? std::string("an older run's")
                                             : std::string("a stopped run's");
    };
    const std::vector<int> &first = runs.front().tests;
    std::string mixed = "the set mixes " + std::to_string(runs.size()) +
                        " runs: " + (first.size() == 1 ? "test " : "tests ") + ranges(first) +
                        (first.size() == 1 ? " is " : " are ") + whose(runs.front());
    for (size_t i = 1; i < runs.size(); i++)
        mixed += ", " + ranges(runs[i].tests) + " " + whose(runs[i]);
    return mixed + "; run ratiogen again";
}

// Joins neighbours that rise by one, so 15, 16, 17, 20 gives "15-17, 20". The numbers are expected
// in ascending order: they are not sorted here, and a repeated or smaller number starts a new
// range. An empty list gives empty text, which callers use to leave a part out.
std::string ranges(const std::vector<int> &numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); i++) {
        size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            last++;
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (last > i)
            text += "-" + std::to_string(numbers[last]);
        // Leaves i on the last number of the range, so that the loop's own step moves to the first
        // number not yet written.
        i = last;
    }
    return text;
}

// Gives "file:3: message", or "file: message" where the line is 0 or less. With named_within set,
// the message stands without the file and line in front.
std::string remark_line(const Remark &remark) {
    const std::string note = remark.note ? "note: " : "";
    if (remark.named_within)
        return note + remark.message;
    return note + remark.file + (remark.line > 0 ? ":" + std::to_string(remark.line) : "") + ": " +
           remark.message;
}

void say_remarks(const std::vector<Remark> &remarks) {
    for (const Remark &remark : remarks)
        complain(remark_line(remark));
}

std::string bounds_line(const std::vector<std::string> &missed) {
    std::string named;
    for (const std::string &bound : missed)
        named += (named.empty() ? "" : ", ") + bound;
    return named.empty() ? "bounds: all reached\n" : "bounds not reached: " + named + "\n";
}

// Two groups, 15, 16, 17 and 20, 21, give "tests 15, 16 and 17; tests 20 and 21". The numbers are
// shown through name, because a set's report passes test numbers and a package's passes row
// positions.
std::string same_input_groups(const std::vector<std::vector<int>> &groups, const TestName &name) {
    std::string said;
    for (const std::vector<int> &numbers : groups) {
        said += said.empty() ? "tests " : "; tests ";
        for (size_t i = 0; i < numbers.size(); i++)
            said += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + name(numbers[i]);
    }
    return said;
}

// The bounds line is present even when nothing was missed; the other two appear only where they
// have something to list. Each line brings its own newline, so callers add text straight after the
// result.
std::string reach_lines(const Reach &reach, const TestName &name) {
    const std::string same = same_input_groups(reach.same_input, name);
    std::string past;
    for (const PastDraw &test : reach.past_draws)
        past += (past.empty() ? "" : ", ") + name(test.index) + " (" + test.value + ")";
    return bounds_line(reach.bounds_not_reached) + (same.empty() ? "" : "same input: " + same + "\n") +
           (past.empty() ? "" : "beyond the draws' bounds: tests " + past + "\n");
}

std::string seed_words(const SeedFinding &finding) {
    if (!finding.seed)
        return "not found from the files' times";
    std::string words = std::to_string(*finding.seed);
    // A seed that accounts for all 21 tests is shown bare. Otherwise seed 7 with 19 tests, 30
    // among the others and 31 faulty reads "7 for 19 of 21 tests (not 30; 31 faulty)", and the
    // brackets go where both lists are empty.
    if (finding.of_seed != test_count) {
        std::string named = finding.others.empty() ? "" : "not " + ranges(finding.others);
        if (!finding.faulty.empty())
            named += (named.empty() ? "" : "; ") + ranges(finding.faulty) + " faulty";
        words += " for " + (finding.of_seed == 0 ? std::string("none") : std::to_string(finding.of_seed)) +
                 " of " + std::to_string(test_count) + " tests" + (named.empty() ? "" : " (" + named + ")");
    }
    return words +
           (finding.files_seed ? "; the files are seed " + std::to_string(*finding.files_seed) + "'s" : "");
}

void show_set_report(const SetReport &report, bool quiet) {
    if (!report.refusal.empty())
        complain(report.refusal);
    say_remarks(report.remarks);
    if (!report.mixed.empty())
        complain(mixed_line(report.mixed));
    // The refusal, remarks and mixed runs are already out by now, so a report without rows still
    // says why; it gets no count and no seed line.
    if (report.rows.empty())
        return;
    std::string table = quiet ? "" : "test lines answer multiplier result\n";
    for (const SetRow &row : report.rows)
        table += quiet ? "" : row_line(row);
    const auto name = [](int N) { return std::to_string(N); };
    print(table + std::to_string(test_count) + " tests checked" +
          (report.hand_made == 0 ? "" : " (and " + std::to_string(report.hand_made) + " hand-made)") + ": " +
          verdict(report.failed) + "\n" + reach_lines(report.reach, name) +
          "seed: " + seed_words(report.seed) + "\n");
}

void show_package_report(const PackageReport &report, bool quiet) {
    if (!report.refusal.empty())
        complain(report.refusal);
    say_remarks(report.remarks);
    // Comes before the check for rows, so that a verdict is printed even for a package with none.
    if (!report.verdict.empty())
        print(report.verdict + "\n");
    if (report.rows.empty())
        return;
    std::string table = quiet ? "" : "test      lines answer from       result\n";
    for (const PackageRow &row : report.rows) {
        char line[160];
        // These widths follow the heading above: nine characters for the test and ten for the
        // source, each with a space after it.
        std::snprintf(line, sizeof line, "%-9s %-5s %-6s %-10s %s\n", row.test.c_str(),
                      shown(row.lines).c_str(), shown(row.answer).c_str(), row.from.c_str(),
                      row.ok ? "ok" : "FAILED");
        table += quiet ? "" : line;
    }
    const size_t count = report.rows.size();
    // The reach report counts a package's tests by their place in rows, so each index must lie
    // within rows: the lookup does not check it.
    print(table +
          reach_lines(report.reach, [&](int index) { return report.rows[static_cast<size_t>(index)].test; }) +
          std::to_string(count) + (count == 1 ? " test" : " tests") +
          " the judge will import: " + verdict(report.failed) + "\n");
}

// The outcome stands between the remarks made before it and those after, and the import's notes
// come ahead of its closing line, which is left out when empty.
void show_export_report(const ExportReport &report) {
    say_remarks(report.before);
    print(report.outcome + "\n");
    say_remarks(report.after);
    say_remarks(report.import.notes);
    if (!report.import.imported.empty())
        print(report.import.imported + "\n");
}
