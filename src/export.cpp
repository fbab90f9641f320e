/*
 * Carries a checked set into a package in two stages: first it plans every change and lets each
 * check refuse, then it commits them all together. The record is filled in along the way and is
 * itself one of the changes, so it describes the files it is written with. A refusal travels as an
 * exception up to export_set, which turns it into a report, while a commit that fails ends the
 * program instead.
 */
#include "export.h"

#include <map>
#include <set>

#include "check.h"
#include "checksum.h"
#include "commit.h"
#include "export_refusals.h"
#include "export_tests.h"
#include "folders.h"
#include "journal.h"
#include "lock.h"
#include "ownership.h"
#include "package_folders.h"
#include "platform.h"
#include "recovery.h"
#include "report.h"
#include "set_shape.h"
#include "text_report.h"

namespace {

// Removes the temporaries that stopped exports left of any name an export
// of the layout, or the earlier one, writes.
void remove_left_temporaries(Beneath &package, const Layout &layout, const Record &earlier) {
    std::map<std::string, std::set<std::string>> names; // by folder
    const auto add = [&](const std::string &relative) {
        const std::string folder = folder_of(relative);
        // Cuts off the folder and its slash: "tests/15.in" in folder "tests" is cut at 6, leaving
        // "15.in", while a name without a folder stays whole.
        names[folder].insert(relative.substr(folder.empty() ? 0 : folder.size() + 1));
    };
    // The earlier record may name no known layout; the pointer is then null and the inner loop
    // ends at once. Numbers run up to largest_first + test_count - 1, whatever first the stopped
    // export used.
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

// The note of the tests with the same input that the check found, in the
// package's numbers, which the check's own line does not use; none where
// there are none.
std::optional<Remark> same_input_note(const Layout &layout, const std::string &dir, int first,
                                      const Checked &checked) {
    // The groups come in the set's own numbering, so each N is turned into the package's number
    // before it is named.
    const std::string same = same_input_groups(checked.report.reach.same_input, [&](int N) {
        return name_of(layout, {"", ""}, package_number(N, first));
    });
    if (same.empty())
        return std::nullopt;
    return Remark{true, dir, 0,
                  "same input in " + dir + "'s numbers: " + same +
                      ", which judges' tools warn of: make the set with --cover, or with another seed",
                  true};
}

// The changes that write the tests, each listed in the record.
std::vector<Change> test_changes(const Into &into, int first, Record &record, PackageFiles &package) {
    std::vector<Change> changes;
    for (const ExportedTest &test : into.tests)
        for (const bool input : {true, false}) {
            const std::string relative = exported_path(into, test, input, first);
            const std::string &bytes = input ? test.input : test.answer;
            // The checksum is of the new bytes, by which a later export can tell whether the file
            // was changed since.
            record.files[relative] = checksum(bytes);
            if (test.hand_made)
                record.hand_made.insert(relative);
            // The old contents go along so that commit can put them back; PackageFiles reads each
            // path once, so these are the same contents the refusal checks saw.
            changes.push_back({relative, bytes, package.contents_at(relative)});
        }
    return changes;
}

// Finishes the export a stopped one left, noting it in the report.
void finish_stopped(Beneath &beneath, const std::string &dir, ExportReport &report) {
    // No value means there was no stopped export to finish; an empty list means one was finished
    // with nothing kept.
    if (const auto kept = finish_stopped_export(beneath)) {
        report.before.push_back(
            {true, dir, 0, "an export was stopped midway: finished as it would have", false});
        for (const std::string &file : *kept)
            report.before.push_back(
                {true, file, 0, file + " was changed after the stopped export began: kept", true});
    }
}

// Writes the package, filling in the report; throws a Refusal where the
// export may not write.
void write_package(const Layout &layout, const std::string &dir, int first, const Checked &checked,
                   ExportReport &report) {
    // The folders made here are remembered because a refusal removes them again.
    std::vector<std::string> made = make_folders(dir);
    // Locked before the journal, the record or any temporary is looked at: remove_dead_temporaries
    // takes every temporary it finds for a dead export's, which holds only under the lock.
    lock_package(dir);
    Beneath beneath(dir);
    finish_stopped(beneath, dir, report);
    // Read after the stopped export is finished, since that can put a newer record in place.
    const Record earlier = read_record(dir);
    refuse_linked_folders(dir, layout);
    // The earlier layout's folders are checked too, because files may be removed from them.
    if (const Layout *before = layout_named(earlier.layout))
        refuse_linked_folders(dir, *before);
    const std::vector<ExportedTest> tests = exported_tests(checked);
    const Into into{dir, layout, earlier, tests, made};
    PackageFiles package(dir);
    // This check, plan_metadata and require_every_test_imported can each refuse, so all three come
    // before this export's first change to a file.
    require_room(into, first, package);
    Record record{layout.format,
                  first,
                  checked.platform == Platform::Windows ? "windows" : "linux",
                  seed_words(checked.report.seed),
                  {},
                  {},
                  {}};
    std::vector<Change> changes = test_changes(into, first, record, package);
    const bool new_metadata = plan_metadata(into, record, changes, package);
    require_every_test_imported(into, first, package);
    // Needs record.files complete, tests and metadata both: an earlier file is left over only if
    // this export does not write it again.
    const Leftovers leftovers = earlier_files(dir, earlier, record, layout.metadata);
    changes.insert(changes.end(), leftovers.removals.begin(), leftovers.removals.end());

    remove_left_temporaries(beneath, layout, earlier);
    // Set before record_text is called, or the written record would lack the folders.
    record.folders = make_layout_folders(beneath, layout, earlier);
    // Last in the list, and commit works in order, so the record is replaced only after the files
    // it lists.
    changes.push_back({record_name, record_text(record), package.contents_at(record_name)});
    commit(beneath, changes, layout.format);
    // Only after the commit, whose removals may have emptied these folders.
    remove_empty_folders(beneath, earlier, record);

    report.outcome = written_line(dir, layout, tests.size(), new_metadata);
    for (const std::string &file : leftovers.kept)
        report.after.push_back({true, file, 0, file + " was changed after the last export: kept", true});
    if (const std::optional<Remark> same = same_input_note(layout, dir, first, checked))
        report.after.push_back(*same);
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
        // Reached only when nothing was refused; after a refusal the status stays as ExportReport
        // starts it.
        report.status = 0;
    } catch (const Refusal &refusal) {
        // Appended, so notes about a finished stopped export stay ahead of the faults.
        report.before.insert(report.before.end(), refusal.faults.begin(), refusal.faults.end());
        report.outcome = refusal.outcome;
    }
    return report;
}
