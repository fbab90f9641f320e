#include "export.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "bounds.h"
#include "check.h"
#include "checksum.h"
#include "commit.h"
#include "export_tests.h"
#include "folders.h"
#include "journal.h"
#include "lock.h"
#include "metadata.h"
#include "output.h"
#include "ownership.h"
#include "package.h"
#include "package_folders.h"
#include "platform.h"
#include "recovery.h"
#include "report.h"
#include "set.h"
#include "text_report.h"

namespace {

// What the package holds at the paths asked for, each read once however
// many numberings are tried.
class PackageFiles {
  public:
    explicit PackageFiles(const std::string &dir) : dir(dir) {}
    const std::optional<std::string> &at(const std::string &relative) {
        const auto found = read.find(relative);
        return found != read.end() ? found->second : read[relative] = contents(under(dir, relative));
    }

  private:
    const std::string &dir;
    std::map<std::string, std::optional<std::string>> read;
};

// Why the files of the tests numbered from first may not be written: one
// line for each that is the setter's, up to most.
std::vector<std::string> files_in_the_way(const Into &into, int first, PackageFiles &package,
                                          size_t most = std::numeric_limits<size_t>::max()) {
    std::vector<std::string> kept;
    for (const ExportedTest &test : into.tests)
        for (const bool input : {true, false}) {
            if (kept.size() >= most)
                return kept;
            const std::string relative = exported_path(into, test, input, first);
            const std::optional<std::string> &there = package.at(relative);
            if (!there) // nothing there to keep
                continue;
            const std::string why =
                why_kept(into.dir, into.earlier, relative, there, input ? test.input : test.answer);
            if (!why.empty())
                kept.push_back(why);
        }
    return kept;
}

// The count of tests a judge needs to import every one numbered up to last.
int needed_count(const Layout &layout, int last) { return last - layout.lowest + 1; }

// The first number at which the export replaces none of the setter's files,
// the judge imports every test it writes, and that a setter's count covers
// where one is given: the lowest, or with a count the highest it covers.
// None where none does.
std::optional<int> fitting_first(const Into &into, std::optional<int> count, PackageFiles &package) {
    const Layout &layout = into.layout;
    std::optional<int> fitting;
    for (int first = layout.lowest; first <= largest_first; first++) {
        std::optional<int> unused;
        if (!numbered_outside(into, first, unused).empty())
            continue;
        if (count && needed_count(layout, package_number(into.tests.back().number, first)) > *count)
            break;
        if (files_in_the_way(into, first, package, 1).empty() && !foresee(into, first).missed) {
            fitting = first;
            if (!count)
                break;
        }
    }
    return fitting;
}

// An export refused, having written nothing: what stops it, each fault a
// line that names its file, and the outcome line.
struct Refusal {
    std::vector<Remark> faults;
    std::string outcome;
};

// Refuses the export, naming what stops it, the last line with the way out,
// for the reason given: the folders it made are removed again.
[[noreturn]] void refuse(const Into &into, const std::vector<std::string> &faults, const std::string &way_out,
                         const std::string &reason) {
    Refusal refusal{{}, "nothing written to " + into.dir + ": " + reason};
    for (size_t i = 0; i < faults.size(); i++)
        refusal.faults.push_back({false, "", 0, faults[i] + (i + 1 < faults.size() ? "" : way_out), true});
    for (auto folder = into.made.rbegin(); folder != into.made.rend(); folder++)
        remove_folder(*folder);
    throw refusal;
}

// The setter's metadata file is never changed: where its count leaves out a
// test the export writes, the export is refused.
void require_count(const Into &into, const std::string &text, int first, PackageFiles &package) {
    const Layout &layout = into.layout;
    const MetadataReading reading = read_metadata(layout, text);
    const std::optional<int> count = reading.count;
    const int last = package_number(into.tests.back().number, first), needed = needed_count(layout, last);
    // A file the judge cannot read is named as the judge's import fails on it.
    if (!layout.counts_tests() || reading.fault || (count && *count >= needed))
        return;
    const std::string name = layout.count_name;
    const std::optional<int> fits = count ? fitting_first(into, count, package) : std::nullopt;
    refuse(into,
           {under(into.dir, layout.metadata) +
            (count ? " says " + name + ": " + std::to_string(*count) : " gives no " + name) +
            ", and this export writes tests " + name_of(layout, {"", ""}, first) + " to " +
            name_of(layout, {"", ""}, last) + ": set " + name + " to " + std::to_string(needed) +
            " or more there" + (fits ? ", or export with --first=" + std::to_string(*fits) : "")},
           "", "the setter's count leaves out tests the export would write");
}

// The metadata file: written where there is none; the earlier export's
// written anew where it holds a count, as it was elsewhere; the setter's
// never changed. Adds the change it needs, and lists it in the record where
// it is the program's. Returns whether the package had none.
bool plan_metadata(const Into &into, Record &record, std::vector<Change> &changes, PackageFiles &package) {
    const Layout &layout = into.layout;
    const std::optional<std::string> &there = package.at(layout.metadata);
    if (!owns_metadata(into, there)) {
        require_count(into, *there, record.first, package);
        return false;
    }
    const std::string text = own_metadata_text(into, there, record.first);
    record.files[layout.metadata] = checksum(text);
    if (there != text)
        changes.push_back({layout.metadata, text, there});
    return !there;
}

// The hand-made tests beside the set that fill the package's numbers given,
// as a way out ("add the hand-made tests .1.in-.14.in beside the set"), or
// "" where one is a number no hand-made test may have.
std::string hand_made_way_out(const std::vector<int> &numbers, int first) {
    std::string named;
    for (size_t i = 0; i < numbers.size(); i++) {
        const int N = numbers[i] - first + first_test;
        if (!hand_made_number(N))
            return "";
        const bool follows = i > 0 && numbers[i] == numbers[i - 1] + 1,
                   followed = i + 1 < numbers.size() && numbers[i + 1] == numbers[i] + 1;
        if (!follows)
            named += (named.empty() ? "" : ", ") + in_name(N);
        else if (!followed)
            named += "-" + in_name(N);
    }
    return "add the hand-made tests " + named + " beside the set";
}

// Refuses the export where the judge, reading the package as the export
// would leave it, would not import every test it writes: it names the file
// the judge's import would fail at, and the ways out that work from there.
void require_every_test_imported(const Into &into, int first, PackageFiles &package) {
    const Foreseen foreseen = foresee(into, first);
    if (!foreseen.missed)
        return;
    const Layout &layout = into.layout;
    const std::string judge = layout.judge;
    const std::string fault = foreseen.import.metadata_fault
                                  ? metadata_fault(layout, into.dir, foreseen.import)
                              : foreseen.import.fails_at.empty()
                                  ? under(into.dir, exported_path(into, *foreseen.missed, true, first)) +
                                        ": " + judge + " would not import it"
                                  : under(into.dir, foreseen.import.fails_at) + ": missing, and " + judge +
                                        "'s import fails there, importing no test";
    std::vector<std::string> ways;
    if (!foreseen.gaps.empty() && foreseen.gaps_fillable) {
        const std::string hand_made = hand_made_way_out(foreseen.gaps, first);
        if (!hand_made.empty())
            ways.push_back(hand_made);
    }
    if (const std::optional<int> fits = fitting_first(into, std::nullopt, package))
        ways.push_back("export with --first=" + std::to_string(*fits));
    std::string way_out;
    for (const std::string &way : ways)
        way_out += (way_out.empty() ? ": " : ", or ") + way;
    refuse(into, {fault}, way_out, judge + " would not import every test the export writes");
}

// Removes the temporaries that stopped exports left of any name an export
// of the layout, or the earlier one, writes.
void remove_left_temporaries(Beneath &package, const Layout &layout, const Record &earlier) {
    std::map<std::string, std::set<std::string>> names; // by folder
    const auto add = [&](const std::string &relative) {
        const std::string folder = folder_of(relative);
        names[folder].insert(relative.substr(folder.empty() ? 0 : folder.size() + 1));
    };
    for (const Layout *each : {&layout, layout_named(earlier.layout)})
        for (int number = 0; each && number < largest_first + test_count; number++) {
            add(name_of(*each, each->input, number));
            add(name_of(*each, each->answer, number));
            add(each->metadata);
        }
    for (const auto &file : earlier.files)
        add(file.first);
    add(record_name);
    add(journal_name);
    for (const auto &[folder, in_it] : names)
        remove_dead_temporaries(package, folder, in_it);
}

// Writes the package, filling in the report; throws a Refusal where the
// export may not write.
void write_package(const Layout &layout, const std::string &dir, int first, const Checked &checked,
                   ExportReport &report) {
    std::vector<std::string> made = make_folders(dir);
    lock_package(dir);
    Beneath beneath(dir);
    if (const auto kept = finish_stopped_export(beneath)) {
        report.before.push_back(
            {true, dir, 0, "an export was stopped midway: finished as it would have", false});
        for (const std::string &file : *kept)
            report.before.push_back(
                {true, file, 0, file + " was changed after the stopped export began: kept", true});
    }
    const Record earlier = read_record(dir);
    refuse_linked_folders(dir, layout);
    if (const Layout *before = layout_named(earlier.layout))
        refuse_linked_folders(dir, *before);
    const std::vector<ExportedTest> tests = exported_tests(checked);
    const Into into{dir, layout, earlier, tests, made};
    std::optional<int> fits;
    const std::string outside = numbered_outside(into, first, fits);
    if (!outside.empty())
        refuse(into, {outside}, fits ? ": export with --first=" + std::to_string(*fits) : "",
               "the folder's tests would be numbered outside the package's");
    PackageFiles package(dir);
    const std::vector<std::string> kept = files_in_the_way(into, first, package);
    if (!kept.empty()) {
        fits = fitting_first(into, std::nullopt, package);
        refuse(into, kept,
               std::string(kept.size() > 1 ? ": move them" : ": move it") +
                   (fits ? ", or export with other numbers (--first=" + std::to_string(*fits) + ")" : ""),
               "the setter's files stand where the export would write");
    }
    Record record{layout.format,
                  first,
                  checked.platform == Platform::Windows ? "windows" : "linux",
                  seed_words(checked.report.seed),
                  {},
                  {},
                  {}};
    std::vector<Change> changes;
    for (const ExportedTest &test : tests)
        for (const bool input : {true, false}) {
            const std::string relative = exported_path(into, test, input, first);
            const std::string &bytes = input ? test.input : test.answer;
            record.files[relative] = checksum(bytes);
            if (test.hand_made)
                record.hand_made.insert(relative);
            changes.push_back({relative, bytes, package.at(relative)});
        }
    const bool new_metadata = plan_metadata(into, record, changes, package);
    require_every_test_imported(into, first, package);
    const Leftovers leftovers = earlier_files(dir, earlier, record, layout.metadata);
    changes.insert(changes.end(), leftovers.removals.begin(), leftovers.removals.end());

    remove_left_temporaries(beneath, layout, earlier);
    record.folders = make_layout_folders(beneath, layout, earlier);
    changes.push_back({record_name, record_text(record), package.at(record_name)});
    commit(beneath, changes, layout.format);
    remove_empty_folders(beneath, earlier, record);

    report.outcome = written_line(dir, layout, tests.size(), new_metadata);
    for (const std::string &file : leftovers.kept)
        report.after.push_back({true, file, 0, file + " was changed after the last export: kept", true});
    // In the package's numbers, which the check's own line above does not use.
    SetPairs inputs = checked.inputs;
    for (const HandMade &test : checked.hand_made)
        inputs[test.number] = test.judged.pairs;
    const std::string same = same_input_groups(same_inputs(inputs), [&](int N) {
        return name_of(layout, {"", ""}, package_number(N, first));
    });
    if (!same.empty())
        report.after.push_back(
            {true, dir, 0,
             "same input in " + dir + "'s numbers: " + same +
                 ", which judges' tools warn of: make the set with --cover, or with another seed",
             true});
    report.import = report_import(layout, dir, record);
}

} // namespace

ExportReport refuse_export(const std::string &dir) {
    ExportReport report;
    report.outcome = "nothing written to " + dir + ": the check found faults";
    return report;
}

ExportReport export_set(const Layout &layout, const std::string &dir, int first, const Checked &checked) {
    ExportReport report;
    try {
        write_package(layout, dir, first, checked, report);
        report.status = 0;
    } catch (const Refusal &refusal) {
        report.before.insert(report.before.end(), refusal.faults.begin(), refusal.faults.end());
        report.outcome = refusal.outcome;
    }
    return report;
}
