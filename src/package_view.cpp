/*
 * Answers questions about a package from its directory on disk, and again from that directory with
 * an export's pending changes laid over it. The overlay combines its two collections with the disk
 * answers it inherits, so what an export would leave can be known before it writes. Where a path
 * is both written and removed, the written bytes win.
 */
#include "package_view.h"

#include <algorithm>

#include "folders.h"
#include "os.h"
#include "output.h"

std::vector<std::string> PackageOnDisk::names_in(const std::string &folder) const {
    const std::string path = folder.empty() ? dir : under(dir, folder);
    std::string failure;
    std::vector<std::string> names = folder_entries(path, failure);
    if (!failure.empty())
        fail(path, failure);
    return names;
}

bool PackageOnDisk::has(const std::string &relative) const { return exists(under(dir, relative)); }

bool PackageOnDisk::has_folder(const std::string &relative) const { return is_folder(under(dir, relative)); }

std::optional<std::string> PackageOnDisk::metadata(const std::string &relative) const {
    FileRead file = read_at_most(under(dir, relative), 1 << 20);
    if (!file.exists || !file.failure.empty())
        return std::nullopt;
    // A member of a local is not moved on return by itself, so without the move the bytes would be
    // copied.
    return std::move(file.bytes);
}

std::vector<std::string> PackageAfter::names_in(const std::string &folder) const {
    std::vector<std::string> names;
    const auto path_of = [&](const std::string &name) { return folder.empty() ? name : folder + "/" + name; };
    // A disk name that is also in written is dropped here because the loop below adds it;
    // otherwise a replaced file would be listed twice.
    for (std::string &name : PackageOnDisk::names_in(folder))
        if (removed.count(path_of(name)) == 0 && written.count(path_of(name)) == 0)
            names.push_back(std::move(name));
    // Only direct children count: data/secret/15.in gives 15.in for data/secret, cut after 11 + 1
    // characters, and nothing for data.
    for (const auto &file : written)
        if (folder_of(file.first) == folder)
            names.push_back(file.first.substr(folder.empty() ? 0 : folder.size() + 1));
    return names;
}

bool PackageAfter::has(const std::string &relative) const {
    return written.count(relative) != 0 || (removed.count(relative) == 0 && PackageOnDisk::has(relative));
}

bool PackageAfter::has_folder(const std::string &relative) const {
    // The closing slash keeps data/secret from matching a written data/secretive/1.in.
    const std::string inside = relative + "/";
    return PackageOnDisk::has_folder(relative) ||
           std::any_of(written.begin(), written.end(),
                       [&](const auto &file) { return file.first.compare(0, inside.size(), inside) == 0; });
}

std::optional<std::string> PackageAfter::metadata(const std::string &relative) const {
    const auto found = written.find(relative);
    if (found != written.end())
        return found->second;
    return removed.count(relative) != 0 ? std::nullopt : PackageOnDisk::metadata(relative);
}
