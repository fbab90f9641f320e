#include "check.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "bounds.h"
#include "form.h"
#include "hand_made.h"
#include "os.h"
#include "output.h"
#include "platform.h"
#include "seed_search.h"

namespace {

// The pairs of the tests whose input is whole, whatever a comparison with a
// seed's set found: the bounds and the inputs alike are the files'.
SetPairs inputs(const std::vector<TestResult> &tests) {
    SetPairs read;
    for (int N = first_test; N <= last_test; N++)
        if (tests[N - first_test].input_whole)
            read[N] = tests[N - first_test].pairs;
    return read;
}

// Reads test N's files into files, answers two bytes past their largest to
// tell one that goes on, and judges them by their form, on the target
// platform.
TestResult check_test(int N, Files &files) {
    const FileRead &input = files[in_name(N)] = read_at_most(in_name(N), largest_input);
    const FileRead &answer = files[out_name(N)] = read_at_most(out_name(N), largest_answer + 1);
    return judge_test(input, answer, in_name(N), stored_newline());
}

// Whether every input file is whole once read with the other platform's line
// endings, and so the other platform's.
bool all_of_the_other_platform(const std::vector<TestResult> &tests, const Files &files) {
    const std::string other = target == Platform::Windows ? "\n" : "\r\n";
    for (int N = first_test; N <= last_test; N++) {
        TestResult as_other;
        const FileRead &input = files.at(in_name(N));
        if (tests[N - first_test].input_whole || !input.failure.empty() ||
            check_input(input, other, as_other))
            return false;
    }
    return true;
}

// The line that says the inputs are the other platform's: most often git
// converted them on checkout; rarely, the other program wrote them.
std::string other_platform_line() {
    return std::string("every input file ends its lines with ") +
           (target == Platform::Windows ? "LF" : "CR LF") +
           ": where git converted them, add the .gitattributes line '.* -text' (or set "
           "core.autocrlf=false) and check them out again; a set the " +
           (target == Platform::Windows ? "Linux program wrote checks with --platform=linux"
                                        : "Windows program wrote checks with --platform=windows");
}

// Where a set is not the seed given's, the seed its files' times find, as
// the seed line names it; "" for none or the same. The tests are as read,
// before the comparison with the seed given marked them.
std::string seed_of_the_files(const std::vector<TestResult> &as_read, const Files &files, unsigned given) {
    const std::optional<unsigned> found = seed_of_times(as_read, files);
    return found && *found != given ? "; the files are seed " + std::to_string(*found) + "'s" : "";
}

// A row of the table, the tests' as the set's are.
std::string row(int N, const std::string &lines, const std::string &answer, const std::string &multiplier,
                const std::string &result) {
    char line[160];
    std::snprintf(line, sizeof line, "%-4d %-5s %-6s %-10s %s\n", N, lines.c_str(), answer.c_str(),
                  multiplier.c_str(), result.c_str());
    return line;
}

// A hand-made test's row: its result says whose it is, and where its
// answer file is missing, the answer an export writes for it.
std::string hand_made_row(const HandMade &test) {
    const JudgedTest &judged = test.judged;
    const bool ok = !judged.input_fault && !judged.answer_fault;
    const std::string missing = test.answer.exists || !ok
                                    ? ""
                                    : "; no " + out_name(test.number) + ": an export writes " + judged.answer;
    return row(test.number, judged.lines, judged.answer, "-",
               (ok ? "ok" : "FAILED") + (" (hand-made" + missing + ")"));
}

// The table of the tests (none where quiet), the hand-made ones in their
// numbers' places, and the lines under it, the seed line last. The bounds'
// and the inputs' lines cover the hand-made tests too.
std::string table_of(const std::vector<TestResult> &tests, const std::vector<HandMade> &hand_made,
                     SetPairs read, const std::string &seed_line, bool quiet, int &failed) {
    std::string table = quiet ? "" : "test lines answer multiplier result\n";
    failed = 0;
    int hand_made_failed = 0;
    auto next_hand_made = hand_made.begin();
    const auto hand_made_before = [&](int N) {
        for (; next_hand_made != hand_made.end() && next_hand_made->number < N; next_hand_made++) {
            table += quiet ? "" : hand_made_row(*next_hand_made);
            hand_made_failed +=
                next_hand_made->judged.input_fault || next_hand_made->judged.answer_fault ? 1 : 0;
            if (next_hand_made->judged.input_whole)
                read[next_hand_made->number] = next_hand_made->judged.pairs;
        }
    };
    for (int N = first_test; N <= last_test; N++) {
        hand_made_before(N);
        const TestResult &test = tests[N - first_test];
        table += quiet ? "" : row(N, test.lines, test.answer, test.multiplier, test.ok() ? "ok" : "FAILED");
        failed += test.ok() ? 0 : 1;
    }
    hand_made_before(std::numeric_limits<int>::max());
    failed += hand_made_failed;
    const std::string counted =
        std::to_string(test_count) + " tests checked" +
        (hand_made.empty() ? "" : " (and " + std::to_string(hand_made.size()) + " hand-made)");
    const auto name = [](int N) { return std::to_string(N); };
    return table + counted + ": " +
           (failed == 0 ? std::string("all ok") : std::to_string(failed) + " FAILED") + "\n" +
           bounds_line(read) + same_input_line(read, name) + beyond_draws_line(read, name) + seed_line + "\n";
}

} // namespace

Checked check_set(const std::optional<unsigned> &seed, bool quiet) {
    Checked checked;
    std::vector<TestResult> tests;
    bool any_file = false;
    for (int N = first_test; N <= last_test; N++) {
        tests.push_back(check_test(N, checked.files));
        any_file = any_file || checked.files[in_name(N)].exists || checked.files[out_name(N)].exists;
    }
    // What was read is no set of this platform's: the one line says it, with
    // the faults of the answers, whose form is the same on both platforms.
    if (!any_file) {
        complain("no set here: none of " + in_name(first_test) + " to " + out_name(last_test) + " exists");
        return checked;
    }
    if (all_of_the_other_platform(tests, checked.files)) {
        complain(other_platform_line());
        for (int N = first_test; N <= last_test; N++)
            say_fault(out_name(N), tests[N - first_test].answer_fault);
        return checked;
    }
    const std::vector<TestResult> as_read = seed ? tests : std::vector<TestResult>{};
    if (seed)
        compare_with_seed(tests, checked.files, *seed);
    for (int N = first_test; N <= last_test; N++) {
        say_fault(in_name(N), tests[N - first_test].input_fault);
        say_fault(out_name(N), tests[N - first_test].answer_fault);
    }
    checked.hand_made = read_hand_made(stored_newline());
    for (const HandMade &test : checked.hand_made) {
        say_fault(in_name(test.number), test.judged.input_fault);
        say_fault(out_name(test.number), test.judged.answer_fault);
    }
    std::string seed_line = seed ? given_seed_line(tests, *seed) : find_seed(tests, checked.files);
    // Where the files are not the seed given's, the seed their times find is named too.
    if (seed && seed_line != "seed: " + std::to_string(*seed))
        seed_line += seed_of_the_files(as_read, checked.files, *seed);
    checked.inputs = inputs(tests);
    int failed = 0;
    print(table_of(tests, checked.hand_made, checked.inputs, seed_line, quiet, failed));
    checked.status = failed == 0 ? 0 : 1;
    checked.seed = seed_line.substr(seed_line.find(": ") + 2);
    return checked;
}
