/*
 * Puts into words what an export wrote and what the judge will make of the package. The package is
 * read once as the judge reads it, and that one result feeds both the notes on files passed over
 * and the closing line with its count. The closing line then tells the origin of the tests, which
 * is looked up in the export's record by input path and gathered into runs. Each sentence is built
 * apart from the others, so the order of the notes is set in one place.
 */
#include "report.h"

#include "package.h"
#include "set_shape.h"
#include "text.h"

namespace {

bool ends_with(const std::string &text, const std::string &end) {
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the test named next follows the one named number: "06" after "05".
bool follows(const std::string &number, const std::string &next) {
    const std::optional<std::uint64_t> one = decimal(number), other = decimal(next);
    // A number that does not read as a decimal follows nothing and is followed by nothing, so such
    // a test stands alone in the list.
    return one && other && *other == *one + 1;
}

// The tests' numbers, those that follow each other as ranges: "05, 07-09".
std::string numbers_of(const std::vector<PackageTest> &tests, size_t start, size_t end) {
    std::string said;
    // Both start and end are included, and stopping at end keeps the look at the next test inside
    // the run. Tests 05, 07, 08, 09 give 05 first, as 7 is not 5 + 1, then go from 07 as far as 09
    // and give 07-09.
    for (size_t from = start; from <= end;) {
        size_t to = from;
        while (to < end && follows(tests[to].number, tests[to + 1].number))
            to++;
        said += (said.empty() ? "" : ", ") + tests[from].number + (to > from ? "-" + tests[to].number : "");
        from = to + 1;
    }
    return said;
}

// Where a test the judge imports comes from, as the record has it.
std::string origin_of(const PackageTest &test, const Record &record) {
    // The input file alone decides; the answer file's place in the record is not looked at.
    if (record.files.count(test.input) == 0)
        return "not from this export";
    return record.hand_made.count(test.input) != 0 ? "hand-made beside the set" : "this set's";
}

// The tests imported, in runs of one origin: "01-14 hand-made beside the
// set, 15-35 this set's".
std::string origins(const std::vector<PackageTest> &tests, const Record &record) {
    std::string said;
    // Each round takes the longest stretch of one origin from start, so an origin that comes back
    // later is named again and the tests keep their order. With no tests the text stays empty,
    // without even the colon, and the caller's line ends at its count.
    for (size_t start = 0; start < tests.size();) {
        const std::string origin = origin_of(tests[start], record);
        size_t end = start;
        while (end + 1 < tests.size() && origin_of(tests[end + 1], record) == origin)
            end++;
        said += std::string(said.empty() ? ": " : ", ") + numbers_of(tests, start, end) + " " + origin;
        start = end + 1;
    }
    return said;
}

// The notes of the files the judge passes over.
std::vector<Remark> passed_over(const Layout &layout, const std::string &dir, const Import &import) {
    std::vector<Remark> notes;
    // Each note names its file at its start.
    const auto note = [&](const std::string &path, const std::string &said) {
        notes.push_back({true, under(dir, path), 0, under(dir, path) + said, true});
    };
    const std::string judge = layout.judge;
    for (const std::string &said : import.metadata_notes)
        notes.push_back({true, under(dir, layout.metadata), 0, said, false});
    for (const std::string &path : import.beyond_count)
        note(path, " is beyond " + std::string(layout.metadata) + "'s " + layout.count_name + ": " +
                       std::to_string(import.count.value_or(0)) + ", and " + judge + " will not import it");
    for (const std::string &path : import.misnamed) {
        // What is said of a misnamed file depends on how the layout is read: a judge that reads up
        // to a count looks for one exact name, which is given whole, while elsewhere only the last
        // component is given, as the name to change to.
        const std::string read = judge_name_for(layout, path);
        if (layout.reading == Reading::UpToCount)
            note(path, (" is not imported: " + judge).append(" reads ").append(read));
        else
            note(
                path,
                " has fewer digits than the other tests' names, and the judges sort names as text: name it " +
                    read.substr(read.rfind('/') + 1));
    }
    for (const std::string &path : import.refused_names)
        note(path, " is not imported: " + refused_name(path, dir));
    // A file with the input's ending lacks its answer; one without it is taken for an answer that
    // lacks its input.
    for (const auto &[path, missing] : import.unpaired)
        note(path, std::string(" has no ") + (ends_with(path, layout.input.after) ? "answer" : "input") +
                       " file beside it, and the judge will not import it");
    return notes;
}

} // namespace

std::string written_line(const std::string &dir, const Layout &layout, size_t tests, bool new_metadata) {
    // The folder is taken from the part of the name pattern before the number. Where inputs and
    // answers share it, it is named once.
    const std::string input = under(dir, folder_of(layout.input.before)),
                      answer = under(dir, folder_of(layout.answer.before));
    return std::to_string(tests) + " tests written to " + input + (answer == input ? "" : " and " + answer) +
           (new_metadata ? ", and " + under(dir, layout.metadata) : "");
}

std::string metadata_fault(const Layout &layout, const std::string &dir, const Import &import) {
    // The fault must be there before this is called, as it is read without a test. A line of 0
    // leaves the path without a number.
    const std::string path = under(dir, layout.metadata);
    return (import.metadata_fault->line > 0 ? path + ":" + std::to_string(import.metadata_fault->line)
                                            : path) +
           ": " + import.metadata_fault->what;
}

std::string imported_line(const Layout &layout, const Import &import, const std::string &dir) {
    // A metadata fault is told ahead of a missing file, and either one returns before any count is
    // given.
    if (import.metadata_fault)
        return "the judge will import no tests: its import fails at " + under(dir, layout.metadata) +
               ", which it cannot read";
    if (!import.fails_at.empty())
        return "the judge will import no tests: its import fails at " + under(dir, import.fails_at) +
               ", which is missing";
    const size_t count = import.samples.size() + import.tests.size();
    return "the judge will import " +
           (count == 0 ? std::string("no tests") : std::to_string(count) + (count == 1 ? " test" : " tests"));
}

ImportReport report_import(const Layout &layout, const std::string &dir, const Record &record) {
    const Import import = read_as_judge(layout, dir);
    // The samples too, which the judge imports first.
    std::vector<PackageTest> tests = import.samples;
    // The samples stay in front, so the runs of origins follow the order of import, and a run may
    // span samples and tests of one origin.
    tests.insert(tests.end(), import.tests.begin(), import.tests.end());
    return {passed_over(layout, dir, import), imported_line(layout, import, dir) + origins(tests, record)};
}
