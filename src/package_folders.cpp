#include "package_folders.h"

#include <algorithm>
#include <cerrno>

#include "folders.h"
#include "os.h"
#include "output.h"
#include "package.h"

namespace {

// The folder that the folder at path, as typed, lies in.
std::string parent_of(const std::string &path) {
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
    std::sort(folders.begin(), folders.end(),
              [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
    return folders;
}

void refuse_linked_folders(const std::string &dir, const Layout &layout) {
    for (const std::string &folder : layout_folders(layout)) {
        std::string failure; // named by the step that makes or reads the folder, where it matters
        if (entry_at(under(dir, folder), failure) == Entry::Link)
            fail(under(dir, folder), "a symbolic link, not a folder of the package: an export writes nothing "
                                     "through one; make it a folder");
    }
}

std::vector<std::string> make_folders(const std::string &path) {
    std::vector<std::string> made;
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
        const int error = errno;
        const std::string reason = system_reason(), problem = not_a_folder(folder);
        if (problem.empty())
            continue;
        // Nothing is left of a path that cannot be made whole (one too long).
        for (auto undone = made.rbegin(); undone != made.rend(); undone++)
            remove_folder(*undone);
        fail(folder, error == EEXIST ? problem : reason);
    }
    return made;
}

std::vector<std::string> make_layout_folders(const std::string &dir, const Layout &layout,
                                             const Record &earlier, std::vector<std::string> &made) {
    std::vector<std::string> recorded;
    for (const std::string &folder : layout_folders(layout)) {
        const std::vector<std::string> new_ones = make_folders(under(dir, folder));
        made.insert(made.end(), new_ones.begin(), new_ones.end());
        const auto &before = earlier.folders;
        if (!new_ones.empty() || std::find(before.begin(), before.end(), folder) != before.end())
            recorded.push_back(folder);
    }
    return recorded;
}

std::vector<std::string> changed_folders(const std::string &dir, const Layout &layout,
                                         const std::vector<std::string> &made) {
    std::vector<std::string> folders = {dir};
    for (const std::string &folder : layout_folders(layout))
        folders.push_back(under(dir, folder));
    for (const std::string &folder : made)
        if (std::find(folders.begin(), folders.end(), parent_of(folder)) == folders.end())
            folders.push_back(parent_of(folder));
    return folders;
}

void remove_empty_folders(const std::string &dir, const Record &earlier, const Record &record) {
    std::vector<std::string> unused;
    for (const std::string &folder : earlier.folders)
        if (std::find(record.folders.begin(), record.folders.end(), folder) == record.folders.end())
            unused.push_back(folder);
    std::sort(unused.begin(), unused.end(),
              [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    for (const std::string &folder : unused)
        remove_folder(under(dir, folder));
}
