#include "export.h"

#include <cerrno>
#include <vector>

#include "check.h"
#include "folders.h"
#include "layout.h"
#include "os.h"
#include "output.h"
#include "platform.h"
#include "set.h"

namespace {

std::string folder_of(const std::string &path) { return path.substr(0, path.rfind('/')); }

// The path of a file of the layout, under dir as it was typed.
std::string under(const std::string &dir, const std::string &relative) {
    size_t end = dir.size();
    while (end > 1 && is_separator(dir[end - 1]))
        end--;
    return dir.substr(0, end) + (is_separator(dir[end - 1]) ? "" : "/") + relative;
}

// Makes the folder and those it lies in, as mkdir -p does: one that exists
// is taken as it is, and the first that cannot be made is named, or what
// stands in its way.
void make_folders(const std::string &path) {
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && !is_separator(path[at]))
            continue;
        const std::string folder = path.substr(0, at);
        if (is_separator(folder.back()) || folder.back() == ':') // a doubled separator, a drive
            continue;
        if (make_folder(folder) == 0)
            continue;
        const int error = errno;
        const std::string reason = system_reason();
        if (!is_folder(folder))
            fail(folder, error == EEXIST ? "a file, not a folder" : reason);
    }
}

constexpr char temporary_mark[] = ".ratiogen-";

// The temporary file an export writes a file of path under, before renaming
// it: ".NAME.ratiogen-PID-K" beside it.
std::string temporary_of(const std::string &path, unsigned attempt) {
    const size_t slash = path.rfind('/') + 1;
    return path.substr(0, slash) + "." + path.substr(slash) + temporary_mark + std::to_string(process_id()) +
           "-" + std::to_string(attempt);
}

// The number of the process that left a temporary file of that name, or 0
// for a name of no temporary file.
unsigned temporary_owner(const std::string &name) {
    const size_t mark = name.rfind(temporary_mark);
    if (name[0] != '.' || mark == std::string::npos)
        return 0;
    const std::string numbers = name.substr(mark + sizeof temporary_mark - 1);
    const size_t dash = numbers.find('-');
    const auto digits_only = [](const std::string &text) {
        return !text.empty() && text.size() <= 10 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos || !digits_only(numbers.substr(0, dash)) ||
        !digits_only(numbers.substr(dash + 1)))
        return 0;
    return static_cast<unsigned>(std::stoull(numbers.substr(0, dash)));
}

// Removes the temporary files that exports killed before they could rename
// them left in folder: those of processes no longer running.
void remove_left_temporaries(const std::string &folder) {
    for (const std::string &name : folder_entries(folder)) {
        const unsigned owner = temporary_owner(name);
        if (owner != 0 && owner != process_id() && !process_running(owner))
            remove_file(std::string(folder).append("/").append(name));
    }
}

// A file written under its temporary name, to be renamed to its own.
struct Pending {
    std::string path, temporary;
};
std::vector<Pending> pending; // in the order written, those not renamed yet

// Names the file or folder at path and the reason an export stopped there,
// having removed the temporary files not renamed yet, and exits with 1. A
// temporary that cannot be removed is named too.
[[noreturn]] void abandon(const std::string &path, std::string reason) {
    for (const Pending &file : pending)
        if (!remove_file(file.temporary))
            reason += "; " + file.temporary + " is left";
    fail(path, reason);
}

// Writes bytes into a new file beside path, to be renamed over it once every
// file is written. The new file is opened as the program's own files are,
// 0666 less the umask.
void write_beside(const std::string &path, const std::string &bytes) {
    std::string temporary;
    int file = -1;
    for (unsigned attempt = 0; file < 0; attempt++) {
        temporary = temporary_of(path, attempt);
        file = create_new(temporary);
        if (file < 0 && errno != EEXIST)
            abandon(path, system_reason());
    }
    pending.push_back({path, temporary});
    const std::string reason = write_and_close(file, bytes);
    if (!reason.empty())
        abandon(path, reason);
}

// Puts every written file in its place, whole: flushed to the disk before it
// replaces the file there (or a power cut could leave an empty file under the
// name), and the folders' entries flushed after, so that the renames last.
void put_in_place(const std::vector<std::string> &folders) {
    for (const std::string &folder : folders) {
        const std::string reason = flush_file_system(folder);
        if (!reason.empty())
            abandon(folder, reason);
    }
    while (!pending.empty()) {
        const std::string reason = replace(pending.front().temporary, pending.front().path);
        if (!reason.empty())
            abandon(pending.front().path, reason);
        pending.erase(pending.begin());
    }
    for (const std::string &folder : folders) {
        const std::string reason = sync_folder(folder);
        if (!reason.empty())
            fail(folder, reason);
    }
}

// The package's name: the last component of dir, or of the folder it stands
// for ("." the current folder).
std::string package_name(const std::string &dir) {
    std::vector<std::string> components;
    std::string path = dir;
    if (!is_separator(dir[0]) && dir.find(':') == std::string::npos)
        path = current_folder() + "/" + dir;
    size_t start = 0;
    for (size_t at = 0; at <= path.size(); at++) {
        if (at < path.size() && !is_separator(path[at]))
            continue;
        const std::string component = path.substr(start, at - start);
        start = at + 1;
        if (component == ".." && !components.empty())
            components.pop_back();
        else if (!component.empty() && component != "." && component != "..")
            components.push_back(component);
    }
    return components.empty() || components.back().back() == ':' ? "problem" : components.back();
}

// Numbers as a note names them: "0 to 13", or "01" alone.
std::string numbers(const Layout &layout, int low, int high) {
    const auto number = [&](int value) { return name_of(layout, {"", ""}, value); };
    return low == high ? "test " + number(low) : "tests " + number(low) + " to " + number(high);
}

// A judge that reads tests from its lowest number on stops at the first one
// missing: where the package has none of those below first, says so, with
// the way out.
void note_missing_tests(const Layout &layout, const std::string &dir, int first) {
    if (!layout.reads_from_lowest || first == layout.lowest)
        return;
    for (int number = layout.lowest; number < first; number++)
        if (exists(under(dir, name_of(layout, layout.input, number))))
            return;
    complain("note: " + under(dir, folder_of(layout.input.before)) + " has no " +
             numbers(layout, layout.lowest, first - 1) + ", and " + layout.reads_from_lowest +
             ": add them there, or export with --first=" + std::to_string(layout.lowest));
}

// The input file as judges read it: every line ending in LF.
std::string with_lf(const std::string &input) {
    const std::string newline = stored_newline();
    std::string text;
    for (size_t at = 0; at < input.size();) {
        const size_t end = input.find(newline, at);
        text.append(input, at, end - at).append("\n");
        at = end + newline.size();
    }
    return text;
}

} // namespace

void refuse_export(const std::string &dir) {
    print("nothing written to " + dir + ": the check found faults\n");
}

void export_set(const Layout &layout, const std::string &dir, int first) {
    std::vector<std::string> folders; // in the order first written into
    for (const Named &file : {layout.input, layout.answer}) {
        const std::string folder = under(dir, folder_of(file.before));
        if (folders.empty() || folders.back() != folder)
            folders.push_back(folder);
    }
    for (const std::string &folder : folders) {
        make_folders(folder);
        remove_left_temporaries(folder);
    }
    remove_left_temporaries(dir);
    for (int N = first_test; N <= last_test; N++) {
        const int number = N - first_test + first;
        write_beside(under(dir, name_of(layout, layout.input, number)), with_lf(checked_file(in_name(N))));
        write_beside(under(dir, name_of(layout, layout.answer, number)), checked_file(out_name(N)) + "\n");
    }
    // The metadata file is the setter's once there: it is written only where there is none.
    const std::string metadata = under(dir, layout.metadata);
    const bool new_metadata = !exists(metadata);
    std::vector<std::string> written_into = folders;
    if (new_metadata) {
        write_beside(metadata, metadata_text(layout, package_name(dir), first));
        written_into.push_back(dir);
    }
    put_in_place(written_into);

    std::string written = std::to_string(test_count) + " tests written to " + folders.front();
    if (folders.size() > 1)
        written += " and " + folders.back();
    print(written + (new_metadata ? ", and " + metadata : "") + "\n");
    note_missing_tests(layout, dir, first);
}
