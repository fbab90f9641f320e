#include "commit.h"

#include <cerrno>

#include "checksum.h"
#include "folders.h"
#include "journal.h"
#include "os.h"
#include "output.h"
#include "text.h"
#include "this_process.h"

// What sets a temporary's name apart: ".NAME.ratiogen-PID-K".
constexpr char temporary_mark[] = ".ratiogen-";

std::string temporary_of(const std::string &path, unsigned attempt) {
    size_t slash = path.size();
    while (slash > 0 && !is_separator(path[slash - 1]))
        slash--;
    return path.substr(0, slash) + "." + path.substr(slash) + temporary_mark + std::to_string(process_id()) +
           "-" + std::to_string(attempt);
}

std::string temporary_for(const std::string &name) {
    const size_t mark = name.rfind(temporary_mark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2)
        return "";
    const std::string numbers = name.substr(mark + sizeof temporary_mark - 1);
    const size_t dash = numbers.find('-');
    const auto digits_only = [](const std::string &text) { return text.size() <= 10 && decimal(text); };
    if (dash == std::string::npos || !digits_only(numbers.substr(0, dash)) ||
        !digits_only(numbers.substr(dash + 1)))
        return "";
    return name.substr(1, mark - 1);
}

namespace {

// A new file written beside the one it is for, not yet flushed: its path and
// its descriptor, open until it is; and the file it replaces or removes,
// kept aside under a second name until the commit is whole.
struct Temporary {
    std::string path;
    int file = -1;
    std::string kept;
};

// Writes bytes into a new file beside path, opened as the program's own
// files are, 0666 less the umask. Returns it, or one with no path and the
// reason; a temporary that cannot then be removed is named in the reason.
Temporary write_beside(const std::string &path, const std::string &bytes, std::string &reason) {
    Temporary temporary;
    for (unsigned attempt = 0; temporary.file < 0; attempt++) {
        temporary.path = temporary_of(path, attempt);
        temporary.file = create_new(temporary.path);
        if (temporary.file < 0 && errno != EEXIST) {
            reason = system_reason();
            return {};
        }
    }
    reason = write_all(temporary.file, bytes);
    if (reason.empty())
        return temporary;
    close_file(temporary.file);
    if (!remove_file(temporary.path))
        reason += "; " + temporary.path + " is left";
    return {};
}

// Flushes a temporary to the disk and closes it. Returns the reason it
// could not, or an empty string.
std::string flush(Temporary &temporary) {
    std::string reason = temporary.file < 0 ? "" : flush_and_close(temporary.file);
    temporary.file = -1;
    return reason;
}

// Writes a file whole in one step: under a temporary name beside it,
// flushed, then renamed over it. Returns the reason it could not, or an
// empty string.
std::string write_in_place(const std::string &path, const std::string &bytes) {
    std::string reason;
    Temporary temporary = write_beside(path, bytes, reason);
    if (temporary.path.empty())
        return reason;
    reason = flush(temporary);
    if (reason.empty())
        reason = replace(temporary.path, path);
    if (!reason.empty())
        remove_file(temporary.path);
    return reason;
}

// A second name, temporary, for the file a change replaces or removes, so
// that a rename can put that very file back: its bytes, mode and times as
// they were, with no space needed. "" where nothing is there or the file
// system has no such links, where its bytes are written again instead.
std::string keep_aside(const Change &change) {
    for (unsigned attempt = 0; change.was; attempt++) {
        std::string kept = temporary_of(change.path, attempt);
        if (link_new(change.path, kept) == 0)
            return kept;
        if (errno != EEXIST)
            break;
    }
    return "";
}

// Puts a file back as it was before its change, from the file kept aside
// where there is one. Returns the reason it could not, or an empty string.
std::string put_back(const Change &change, const std::string &kept) {
    if (!kept.empty())
        return replace(kept, change.path);
    if (!change.was)
        return remove_file(change.path) ? "" : system_reason();
    return write_in_place(change.path, *change.was);
}

// The journal of the changes: each file renamed from the temporary written
// for it, or removed.
Journal journal_of(const std::vector<Change> &changes, const std::vector<Temporary> &temporaries,
                   const std::string &layout) {
    Journal journal{layout, {}};
    for (size_t i = 0; i < changes.size(); i++) {
        const std::string &temporary = temporaries[i].path;
        size_t name = temporary.size();
        while (name > 0 && !is_separator(temporary[name - 1]))
            name--;
        journal.steps.push_back(
            {changes[i].relative, temporary.substr(name), changes[i].was ? checksum(*changes[i].was) : ""});
    }
    return journal;
}

// Stops the commit at path for reason: removes the temporaries not renamed
// yet, puts back the first done changes, names each file that is left
// changed, removes the journal, which has nothing left to finish, and exits
// with 1.
[[noreturn]] void undo(const std::vector<Change> &changes, size_t done, std::vector<Temporary> &temporaries,
                       const Intent &intent, const std::string &path, std::string reason) {
    for (size_t i = done; i < temporaries.size(); i++) {
        if (temporaries[i].file >= 0)
            close_file(temporaries[i].file);
        for (const std::string &left : {temporaries[i].path, temporaries[i].kept})
            if (!left.empty() && !remove_file(left))
                reason += "; " + left + " is left";
    }
    for (size_t i = done; i-- > 0;) {
        const std::string failure = put_back(changes[i], temporaries[i].kept);
        if (!failure.empty())
            complain(changes[i].path + ": changed, and could not be put back as it was (" + failure + ")");
    }
    remove_file(intent.path);
    fail(path, reason);
}

} // namespace

void commit(const std::vector<Change> &changes, const std::vector<std::string> &folders,
            const Intent &intent) {
    std::vector<Temporary> temporaries;
    for (const Change &change : changes) {
        std::string reason;
        temporaries.push_back(change.bytes ? write_beside(change.path, *change.bytes, reason) : Temporary{});
        if (change.bytes && temporaries.back().path.empty())
            undo(changes, 0, temporaries, intent, change.path, reason);
    }
    // All written before any is flushed, so that the flushes overlap.
    for (size_t i = 0; i < changes.size(); i++) {
        const std::string reason = flush(temporaries[i]);
        if (!reason.empty())
            undo(changes, 0, temporaries, intent, changes[i].path, reason);
    }
    for (size_t i = 0; i < changes.size(); i++)
        temporaries[i].kept = keep_aside(changes[i]);
    // From here on, a kill leaves the journal: every file it names is on the disk.
    std::string reason =
        write_in_place(intent.path, journal_text(journal_of(changes, temporaries, intent.layout)));
    if (reason.empty())
        reason = sync_folder(intent.folder);
    if (!reason.empty())
        undo(changes, 0, temporaries, intent, intent.path, reason);
    for (size_t i = 0; i < changes.size(); i++) {
        reason = changes[i].bytes               ? replace(temporaries[i].path, changes[i].path)
                 : remove_file(changes[i].path) ? ""
                                                : system_reason();
        if (!reason.empty())
            undo(changes, i, temporaries, intent, changes[i].path, reason);
    }
    for (const std::string &folder : folders) {
        reason = sync_folder(folder);
        if (!reason.empty())
            fail(folder, reason);
    }
    if (!remove_file(intent.path))
        fail(intent.path, system_reason());
    reason = sync_folder(intent.folder);
    if (!reason.empty())
        fail(intent.folder, reason);
    for (const Temporary &temporary : temporaries)
        if (!temporary.kept.empty())
            remove_file(temporary.kept);
}

void remove_dead_temporaries(const std::string &folder, const std::set<std::string> &names) {
    std::string failure;
    const std::vector<std::string> entries = folder_entries(folder, failure);
    if (!failure.empty())
        fail(folder, failure);
    for (const std::string &name : entries)
        if (names.count(temporary_for(name)) != 0)
            remove_file(std::string(folder).append("/").append(name));
}
