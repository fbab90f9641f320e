/*
 * Works out, makes and removes the folders that a layout's files lie in, and keeps track of which
 * of them exports made. layout_folders gives the list, which the other functions that take a
 * layout build on. make_layout_folders returns the folders for the new record, and
 * remove_empty_folders compares that record with the earlier one, so a folder that exports found
 * already there is neither recorded nor removed. Folders are made outermost first, and undone or
 * removed innermost first, since a folder must be empty to be removed.
 */
#include "package_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "folders.h"
#include "os.h"
#include "output.h"
#include "package.h"

namespace {

constexpr char linked_folder[] =
    "a symbolic link, not a folder of the package: an export writes nothing through one; make it a folder";

// The folder that the folder at path, as typed, lies in.
std::string parent_of(const std::string &path) {
    // Keeps the separator, so "a/b" gives "a/" and "/b" gives "/", while a bare "b" gives ".".
    // make_folders never passes a path that ends in a separator, which would come back unchanged.
    size_t end = path.size();
    while (end > 0 && !is_separator(path[end - 1]))
        end--;
    return end == 0 ? "." : path.substr(0, end);
}

} // namespace

std::vector<std::string> layout_folders(const Layout &layout) {
    std::vector<std::string> folders;
    for (const Named &file : {layout.input, layout.answer})
        for (std::string folder = folder_of(file.before); !folder.empty(); folder = folder_of(folder))
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
    // A folder's path is longer than that of the one it lies in, so sorting by length puts "data"
    // (4) before "data/secret" (11).
    std::sort(folders.begin(), folders.end(),
              [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
    return folders;
}

void refuse_linked_folders(const std::string &dir, const Layout &layout) {
    for (const std::string &folder : layout_folders(layout)) {
        std::string failure; // named by the step that makes or reads the folder, where it matters
        if (entry_at(under(dir, folder), failure) == Entry::Link)
            fail(under(dir, folder), linked_folder);
    }
}

std::vector<std::string> make_folders(const std::string &path) {
    std::vector<std::string> made;
    // Tries each prefix that ends before a separator, then the whole path: "a/b/c" gives "a",
    // "a/b" and "a/b/c". Starting at 1 passes over a leading separator, and an empty path makes
    // nothing.
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && !is_separator(path[at]))
            continue;
        const std::string folder = path.substr(0, at);
        if (is_separator(folder.back()) || folder.back() == ':') // a doubled separator, a drive
            continue;
        if (make_folder(folder) == 0) {
            made.push_back(folder);
            continue;
        }
        // errno and its reason are taken before not_a_folder, whose own calls could overwrite
        // them.
        const int error = errno;
        const std::string reason = system_reason(), problem = not_a_folder(folder);
        // Making it failed but a folder stands there, so the path can go on through it.
        if (problem.empty())
            continue;
        // Nothing is left of a path that cannot be made whole (one too long).
        for (auto undone = made.rbegin(); undone != made.rend(); undone++)
            remove_folder(*undone);
        fail(folder, error == EEXIST ? problem : reason);
    }
    for (const std::string &folder : made)
        if (const std::string reason = sync_folder(parent_of(folder)); !reason.empty())
            fail(parent_of(folder), reason);
    return made;
}

std::vector<std::string> make_layout_folders(Beneath &package, const Layout &layout, const Record &earlier) {
    std::vector<std::string> recorded, made;
    for (const std::string &folder : layout_folders(layout)) {
        const bool made_now = package.make_folder(folder) == 0;
        std::string failure;
        if (made_now) {
            made.push_back(folder);
            // Its entry in the folder it lies in, on the disk before any file is put in it.
            failure = package.sync_folder(folder_of(folder));
            if (!failure.empty())
                fail(package.path(folder_of(folder)), failure);
        } else {
            // Saved before entry_at, which could change errno.
            const int error = errno;
            const Entry entry = package.entry_at(folder, failure);
            if (entry != Entry::Folder) {
                if (failure.empty())
                    failure = entry == Entry::Link ? linked_folder
                              : error == EEXIST    ? "a file, not a folder"
                                                   : std::strerror(error);
                for (auto undone = made.rbegin(); undone != made.rend(); undone++)
                    package.remove_folder(*undone);
                fail(package.path(folder), failure);
            }
        }
        // A folder an earlier export made stays recorded though it was not made now; dropping it
        // would leave it out of later removals.
        const auto &before = earlier.folders;
        if (made_now || std::find(before.begin(), before.end(), folder) != before.end())
            recorded.push_back(folder);
    }
    return recorded;
}

std::vector<std::string> changed_folders(const Layout &layout) {
    std::vector<std::string> folders = {""};
    for (const std::string &folder : layout_folders(layout))
        folders.push_back(folder);
    return folders;
}

void remove_empty_folders(Beneath &package, const Record &earlier, const Record &record) {
    std::vector<std::string> unused;
    for (const std::string &folder : earlier.folders)
        if (std::find(record.folders.begin(), record.folders.end(), folder) == record.folders.end())
            unused.push_back(folder);
    // Longest first, so "data/secret" goes before "data", which could not be empty while it holds
    // the other.
    std::sort(unused.begin(), unused.end(),
              [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    for (const std::string &folder : unused)
        package.remove_folder(folder);
}
