#include "check.h"

#include <limits>
#include <vector>

#include "bounds.h"
#include "form.h"
#include "hand_made.h"
#include "os.h"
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
// tell one that goes on, and judges them by their form, on the platform.
TestResult check_test(int N, Platform platform, Files &files) {
    const FileRead &input = files[in_name(N)] = read_at_most(in_name(N), largest_input);
    const FileRead &answer = files[out_name(N)] = read_at_most(out_name(N), largest_answer + 1);
    return judge_test(input, answer, in_name(N), stored_newline(platform));
}

// Whether every input file is whole once read with the other platform's line
// endings, and so the other platform's.
bool all_of_the_other_platform(const std::vector<TestResult> &tests, const Files &files, Platform platform) {
    const std::string other = platform == Platform::Windows ? "\n" : "\r\n";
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
std::string other_platform_line(Platform platform) {
    return std::string("every input file ends its lines with ") +
           (platform == Platform::Windows ? "LF" : "CR LF") +
           ": where git converted them, add the .gitattributes line '.* -text' (or set "
           "core.autocrlf=false) and check them out again; a set the " +
           (platform == Platform::Windows ? "Linux program wrote checks with --platform=linux"
                                          : "Windows program wrote checks with --platform=windows");
}

// The rows of the table, the hand-made tests in their numbers' places,
// and the count of those that failed. The bounds and the inputs cover the
// hand-made tests too.
void add_rows(const std::vector<TestResult> &tests, const std::vector<HandMade> &hand_made, SetPairs read,
              SetReport &report) {
    auto next_hand_made = hand_made.begin();
    const auto hand_made_before = [&](int N) {
        for (; next_hand_made != hand_made.end() && next_hand_made->number < N; next_hand_made++) {
            const JudgedTest &judged = next_hand_made->judged;
            const bool ok = !judged.input_fault && !judged.answer_fault;
            report.rows.push_back({next_hand_made->number, judged.lines, judged.answer, std::nullopt, true,
                                   ok && !next_hand_made->answer.exists, ok});
            if (judged.input_whole)
                read[next_hand_made->number] = judged.pairs;
        }
    };
    for (int N = first_test; N <= last_test; N++) {
        hand_made_before(N);
        const TestResult &test = tests[N - first_test];
        report.rows.push_back({N, test.lines, test.answer, test.multiplier, false, false, test.ok()});
    }
    hand_made_before(std::numeric_limits<int>::max());
    report.hand_made = static_cast<int>(hand_made.size());
    for (const SetRow &row : report.rows)
        report.failed += row.ok ? 0 : 1;
    report.reach = reach_of(read);
}

// The seed of a check against a seed given and, where the files are not
// all its, the seed their times find. The tests are as read, before the
// comparison with the seed given marked them.
SeedFinding against_given_seed(std::vector<TestResult> &tests, const Files &files, unsigned seed,
                               Platform platform) {
    const std::vector<TestResult> as_read = tests;
    compare_with_seed(tests, files, seed, platform);
    SeedFinding finding = given_seed_finding(tests, seed);
    if (finding.of_seed != test_count) {
        const std::optional<unsigned> found = seed_of_times(as_read, files, platform);
        if (found && *found != seed)
            finding.files_seed = found;
    }
    return finding;
}

} // namespace

Checked check_set(const std::optional<unsigned> &seed, Platform platform) {
    Checked checked;
    checked.platform = platform;
    SetReport &report = checked.report;
    std::vector<TestResult> tests;
    bool any_file = false;
    for (int N = first_test; N <= last_test; N++) {
        tests.push_back(check_test(N, platform, checked.files));
        any_file = any_file || checked.files[in_name(N)].exists || checked.files[out_name(N)].exists;
    }
    // What was read is no set of this platform's: the one line says it, with
    // the faults of the answers, whose form is the same on both platforms.
    if (!any_file) {
        report.refusal =
            "no set here: none of " + in_name(first_test) + " to " + out_name(last_test) + " exists";
        return checked;
    }
    if (all_of_the_other_platform(tests, checked.files, platform)) {
        report.refusal = other_platform_line(platform);
        for (int N = first_test; N <= last_test; N++)
            add_fault(report.remarks, out_name(N), tests[N - first_test].answer_fault);
        return checked;
    }
    if (seed)
        report.seed = against_given_seed(tests, checked.files, *seed, platform);
    for (int N = first_test; N <= last_test; N++) {
        add_fault(report.remarks, in_name(N), tests[N - first_test].input_fault);
        add_fault(report.remarks, out_name(N), tests[N - first_test].answer_fault);
    }
    checked.hand_made = read_hand_made(stored_newline(platform));
    for (const HandMade &test : checked.hand_made) {
        add_fault(report.remarks, in_name(test.number), test.judged.input_fault);
        add_fault(report.remarks, out_name(test.number), test.judged.answer_fault);
    }
    if (!seed) {
        FoundSeed found = find_seed(tests, checked.files, platform);
        report.seed = found.finding;
        report.mixed = std::move(found.mixed);
    }
    add_rows(tests, checked.hand_made, inputs(tests), report);
    report.status = report.failed == 0 ? 0 : 1;
    return checked;
}
