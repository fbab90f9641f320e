#include "recovery.h"

#include "checksum.h"
#include "commit.h"
#include "folders.h"
#include "journal.h"
#include "os.h"
#include "output.h"
#include "ownership.h"
#include "package.h"
#include "package_folders.h"
#include "record.h"

namespace {

// The last component of a path under the package's directory.
std::string name_in_folder(const std::string &relative) { return relative.substr(relative.rfind('/') + 1); }

// What in a journal no export of its layout does: a step on a file no export
// writes, or from a temporary not of that file's name. "" where there is
// none.
std::string foreign_step(const Journal &journal, const Layout &layout) {
    for (const Step &each : journal.steps) {
        if (each.target != record_name && !written_by_exports(layout, each.target))
            return "it names " + each.target + ", a file no export writes";
        if (!each.temporary.empty() && (each.temporary.find('/') != std::string::npos ||
                                        temporary_for(each.temporary) != name_in_folder(each.target)))
            return "it names " + each.temporary + ", no temporary file of " + each.target;
    }
    return "";
}

// The journal of dir's stopped export, checked against its layout, which
// layout is set to; none where there is no journal.
std::optional<Journal> journal_of(const std::string &dir, const Layout *&layout) {
    const std::string path = journal_path(dir);
    const std::optional<std::string> text = contents(path);
    if (!text)
        return std::nullopt;
    std::string fault;
    int line = 0;
    std::optional<Journal> journal = parse_journal(*text, fault, line);
    layout = journal ? layout_named(journal->layout) : nullptr;
    if (journal && !layout)
        fault = "it names a layout this program does not know, " + journal->layout;
    else if (journal)
        fault = foreign_step(*journal, *layout);
    if (!journal || !fault.empty())
        fail(line > 0 && !journal ? path + ":" + std::to_string(line) : path,
             fault + ": move it away to export into " + dir + " afresh");
    return journal;
}

// Whether the file at path holds what it held before the export, as was
// gives its checksum (empty: nothing there).
bool holds(const std::string &path, const std::string &was) {
    const std::optional<std::string> there = contents(path);
    return there ? checksum(*there) == was : was.empty();
}

} // namespace

std::string journal_path(const std::string &dir) { return under(dir, journal_name); }

std::optional<std::vector<std::string>> finish_stopped_export(Beneath &package) {
    const std::string &dir = package.directory();
    const Layout *layout = nullptr;
    const std::optional<Journal> journal = journal_of(dir, layout);
    if (!journal)
        return std::nullopt;
    refuse_linked_folders(dir, *layout);
    std::vector<std::string> kept;
    for (const Step &step : journal->steps) {
        const std::string &target = step.target;
        std::string failure;
        if (step.temporary.empty()) {
            if (holds(package.path(target), step.was) && !package.remove_file(target))
                fail(package.path(target), system_reason());
            continue;
        }
        const std::string folder = folder_of(target);
        const std::string temporary = folder.empty() ? step.temporary : folder + "/" + step.temporary;
        if (package.entry_at(temporary, failure) != Entry::File) // renamed already, or never the export's
            continue;
        if (holds(package.path(target), step.was)) {
            failure = package.replace(temporary, target);
            if (!failure.empty())
                fail(package.path(target), failure);
        } else {
            package.remove_file(temporary);
            kept.push_back(package.path(target));
        }
    }
    for (const std::string &folder : changed_folders(*layout))
        if (const std::string reason = package.sync_folder(folder); !reason.empty())
            fail(package.path(folder), reason);
    if (!package.remove_file(journal_name))
        fail(journal_path(dir), system_reason());
    if (const std::string reason = package.sync_folder(""); !reason.empty())
        fail(dir, reason);
    return kept;
}
