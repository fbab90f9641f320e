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

// A new file written beside the one it is for, not yet flushed: its path
// under the package's directory and its descriptor, open until it is; and
// the file it replaces or removes, kept aside under a second name until the
// commit is whole.
struct Temporary {
    std::string relative;
    int file = -1;
    std::string kept;
};

// Writes bytes into a new file beside relative, opened as the program's own
// files are, 0666 less the umask. Returns it, or one with no path and the
// reason; a temporary that cannot then be removed is named in the reason.
Temporary write_beside(Beneath &package, const std::string &relative, const std::string &bytes,
                       std::string &reason) {
    Temporary temporary;
    for (unsigned attempt = 0; temporary.file < 0; attempt++) {
        temporary.relative = temporary_of(relative, attempt);
        temporary.file = package.create_new(temporary.relative);
        if (temporary.file < 0 && errno != EEXIST) {
            reason = system_reason();
            return {};
        }
    }
    reason = write_all(temporary.file, bytes);
    if (reason.empty())
        return temporary;
    close_file(temporary.file);
    if (!package.remove_file(temporary.relative))
        reason += "; " + package.path(temporary.relative) + " is left";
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
std::string write_in_place(Beneath &package, const std::string &relative, const std::string &bytes) {
    std::string reason;
    Temporary temporary = write_beside(package, relative, bytes, reason);
    if (temporary.relative.empty())
        return reason;
    reason = flush(temporary);
    if (reason.empty())
        reason = package.replace(temporary.relative, relative);
    if (!reason.empty())
        package.remove_file(temporary.relative);
    return reason;
}

// A second name for the file a change replaces or removes, so that a
// rename can put that very file back: its bytes, mode and times as they
// were, with no space needed. "" where nothing is there or the file system
// has no such links, where its bytes are written again instead.
std::string keep_aside(Beneath &package, const Change &change) {
    // From the second name on: the first is most often the new file's own.
    for (unsigned attempt = 1; change.was; attempt++) {
        std::string kept = temporary_of(change.relative, attempt);
        if (package.link_new(change.relative, kept) == 0)
            return kept;
        if (errno != EEXIST)
            break;
    }
    return "";
}

// Puts a file back as it was before its change, from the file kept aside
// where there is one. Returns the reason it could not, or an empty string.
std::string put_back(Beneath &package, const Change &change, const std::string &kept) {
    if (!kept.empty())
        return package.replace(kept, change.relative);
    if (!change.was)
        return package.remove_file(change.relative) ? "" : system_reason();
    return write_in_place(package, change.relative, *change.was);
}

// The journal of the changes: each file renamed from the temporary written
// for it, or removed.
Journal journal_of(const std::vector<Change> &changes, const std::vector<Temporary> &temporaries,
                   const std::string &layout) {
    Journal journal{layout, {}};
    for (size_t i = 0; i < changes.size(); i++) {
        const std::string &temporary = temporaries[i].relative;
        journal.steps.push_back({changes[i].relative, temporary.substr(temporary.rfind('/') + 1),
                                 changes[i].was ? checksum(*changes[i].was) : ""});
    }
    return journal;
}

// Stops the commit at relative for reason: removes the temporaries not
// renamed yet, puts back the first done changes, names each file that is
// left changed, removes the journal, which has nothing left to finish, and
// exits with 1.
[[noreturn]] void undo(Beneath &package, const std::vector<Change> &changes, size_t done,
                       std::vector<Temporary> &temporaries, const std::string &relative, std::string reason) {
    for (size_t i = done; i < temporaries.size(); i++) {
        if (temporaries[i].file >= 0)
            close_file(temporaries[i].file);
        for (const std::string &left : {temporaries[i].relative, temporaries[i].kept})
            if (!left.empty() && !package.remove_file(left))
                reason += "; " + package.path(left) + " is left";
    }
    for (size_t i = done; i-- > 0;) {
        const std::string failure = put_back(package, changes[i], temporaries[i].kept);
        if (!failure.empty())
            complain(package.path(changes[i].relative) + ": changed, and could not be put back as it was (" +
                     failure + ")");
    }
    package.remove_file(journal_name);
    fail(package.path(relative), reason);
}

// Flushes a folder's entries, or names it and exits with 1.
void sync_or_fail(Beneath &package, const std::string &folder) {
    if (const std::string reason = package.sync_folder(folder); !reason.empty())
        fail(package.path(folder), reason);
}

// The changes that change something: a regular file that holds its new
// bytes already is left as it is, with its times.
std::vector<Change> needed(Beneath &package, const std::vector<Change> &changes) {
    std::vector<Change> needed;
    for (const Change &change : changes) {
        std::string failure;
        if (!change.bytes || change.was != change.bytes ||
            package.entry_at(change.relative, failure) != Entry::File)
            needed.push_back(change);
    }
    return needed;
}

} // namespace

void commit(Beneath &package, const std::vector<Change> &asked, const std::string &layout) {
    const std::vector<Change> changes = needed(package, asked);
    if (changes.empty())
        return;
    std::vector<Temporary> temporaries;
    for (const Change &change : changes) {
        std::string reason;
        temporaries.push_back(change.bytes ? write_beside(package, change.relative, *change.bytes, reason)
                                           : Temporary{});
        if (change.bytes && temporaries.back().relative.empty())
            undo(package, changes, 0, temporaries, change.relative, reason);
    }
    // All written before any is flushed, so that the flushes overlap.
    for (size_t i = 0; i < changes.size(); i++) {
        const std::string reason = flush(temporaries[i]);
        if (!reason.empty())
            undo(package, changes, 0, temporaries, changes[i].relative, reason);
    }
    for (size_t i = 0; i < changes.size(); i++)
        temporaries[i].kept = keep_aside(package, changes[i]);
    // From here on, a kill leaves the journal: every file it names is on the disk.
    std::string reason =
        write_in_place(package, journal_name, journal_text(journal_of(changes, temporaries, layout)));
    if (reason.empty())
        reason = package.sync_folder("");
    if (!reason.empty())
        undo(package, changes, 0, temporaries, journal_name, reason);
    for (size_t i = 0; i < changes.size(); i++) {
        const std::string &relative = changes[i].relative;
        reason = changes[i].bytes                ? package.replace(temporaries[i].relative, relative)
                 : package.remove_file(relative) ? ""
                                                 : system_reason();
        if (!reason.empty())
            undo(package, changes, i, temporaries, relative, reason);
    }
    // Each folder a file was renamed into or removed from, the journal's too.
    std::set<std::string> folders = {""};
    for (const Change &change : changes)
        folders.insert(folder_of(change.relative));
    for (const std::string &folder : folders)
        sync_or_fail(package, folder);
    if (!package.remove_file(journal_name))
        fail(package.path(journal_name), system_reason());
    sync_or_fail(package, "");
    for (const Temporary &temporary : temporaries)
        if (!temporary.kept.empty())
            package.remove_file(temporary.kept);
}

void remove_dead_temporaries(Beneath &package, const std::string &folder,
                             const std::set<std::string> &names) {
    std::string failure;
    const std::vector<std::string> entries = package.names_in(folder, failure);
    if (!failure.empty())
        fail(package.path(folder), failure);
    for (const std::string &name : entries)
        if (names.count(temporary_for(name)) != 0)
            package.remove_file(folder.empty() ? name : std::string(folder).append("/").append(name));
}
