/*
 * Reaches a package's files through folder handles kept in one map, keyed by path relative to the
 * package's directory. A call splits its path into a holding folder and a last name, and opening
 * that folder first opens the one above it, up to the directory itself under the key "". The POSIX
 * half then acts on the last name relative to the parent's descriptor, while the Windows half acts
 * by full path and relies on the held handles to keep that path in place. Failures mostly travel
 * in errno, so it has to be read before another call changes it. Handles stay open until a folder
 * is removed or the object is destroyed.
 */
#include "beneath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "os.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Whether path is folder itself or lies beneath it.
bool within(const std::string &path, const std::string &folder) {
    // The added slash keeps "data/secret2" from counting as beneath "data/secret". An empty folder
    // matches every path.
    return folder.empty() || path == folder || path.rfind(folder + "/", 0) == 0;
}

} // namespace

std::string Beneath::path(const std::string &relative) const {
    return relative.empty() ? dir : under(dir, relative);
}

// The empty path matches every key, so this closes all handles still held.
Beneath::~Beneath() { release(""); }

void Beneath::release(const std::string &relative) {
    // Erasing gives the next entry, so the iterator is stepped only when the entry stays.
    for (auto held = folders.begin(); held != folders.end();)
        if (within(held->first, relative)) {
            close_folder(held->second);
            held = folders.erase(held);
        } else {
            held++;
        }
}

bool Beneath::open_parent(const std::string &relative, Handle &folder, std::string &name) {
    const std::string holding = folder_of(relative);
    // For "data/secret/15.in" the holding folder is "data/secret", 11 characters, so the name
    // starts at 12, past the slash: "15.in". A path with no folder is its own name from 0.
    name = relative.substr(holding.empty() ? 0 : holding.size() + 1);
    return open_folder(holding, folder);
}

#ifdef _WIN32

// Held without FILE_SHARE_DELETE, a folder cannot be renamed, removed or
// replaced by a junction while the export runs; FILE_LIST_DIRECTORY makes
// the system hold it to that. A reparse point is opened as itself, and is
// no folder of the package.
bool Beneath::open_folder(const std::string &relative, Handle &folder) {
    // A folder already held is not opened again, so later calls keep to the same one.
    if (const auto found = folders.find(relative); found != folders.end()) {
        folder = found->second;
        return true;
    }
    // The folders above are held first, from the directory down, so the full path opened below
    // runs through folders that can no longer be swapped. The handle this leaves in folder is the
    // parent's and is overwritten at the end.
    if (!relative.empty() && !open_folder(folder_of(relative), folder))
        return false;
    const HANDLE opened =
        CreateFileW(wide(path(relative)).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Callers tell a missing path from other failures by ENOENT, so the system's two codes for
        // it must map there.
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = GetFileInformationByHandle(opened, &information);
    const DWORD attributes = information.dwFileAttributes;
    if (!read || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(opened);
        // Set after the handle is closed, so that closing cannot change it. The reparse test comes
        // before the folder test because a junction carries both attributes and has to be told as
        // ELOOP.
        errno = !read ? EACCES : attributes & FILE_ATTRIBUTE_REPARSE_POINT ? ELOOP : ENOTDIR;
        return false;
    }
    // Only a handle that passed the checks enters the map, which owns it from here on.
    folder = folders[relative] = opened;
    return true;
}

void Beneath::close_folder(Handle folder) { CloseHandle(folder); }

// With every folder on the way held, the calls by path reach the package's own.
int Beneath::create_new(const std::string &relative) {
    Handle folder;
    std::string name;
    if (!open_parent(relative, folder, name))
        return -1;
    // Binary mode keeps "\n" from being written as CR LF, and _O_EXCL makes an existing file fail
    // with EEXIST, on which a caller tries its next temporary name.
    return _wsopen(wide(path(relative)).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _SH_DENYNO, _S_IREAD | _S_IWRITE);
}

// msvcrt's rename will not replace a file.
std::string Beneath::replace(const std::string &from, const std::string &to) {
    // The folder and name filled in here go unused: the calls are made to hold both parents while
    // the move goes by path.
    Handle folder;
    std::string name;
    if (!open_parent(from, folder, name) || !open_parent(to, folder, name))
        return system_reason();
    if (MoveFileExW(wide(path(from)).c_str(), wide(path(to)).c_str(), MOVEFILE_REPLACE_EXISTING))
        return "";
    return windows_reason(GetLastError());
}

int Beneath::link_new(const std::string &existing, const std::string &relative) {
    Handle folder;
    std::string name;
    if (!open_parent(existing, folder, name) || !open_parent(relative, folder, name))
        return -1;
    if (CreateHardLinkW(wide(path(relative)).c_str(), wide(path(existing)).c_str(), nullptr))
        return 0;
    const DWORD error = GetLastError();
    // EEXIST has to stay distinct: keep_aside tries another name on it and gives up on any other
    // error.
    errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EPERM;
    return -1;
}

bool Beneath::remove_file(const std::string &relative) {
    Handle folder;
    std::string name;
    // Where the holding folder is missing, the file is gone too, which counts as success.
    if (!open_parent(relative, folder, name))
        return errno == ENOENT;
    return _wunlink(wide(path(relative)).c_str()) == 0 || errno == ENOENT;
}

Entry Beneath::entry_at(const std::string &relative, std::string &failure) {
    Handle folder;
    std::string name;
    if (!open_parent(relative, folder, name)) {
        if (errno != ENOENT && errno != ENOTDIR)
            failure = system_reason();
        return Entry::None;
    }
    return ::entry_at(path(relative), failure);
}

int Beneath::make_folder(const std::string &relative) {
    Handle folder;
    std::string name;
    return open_parent(relative, folder, name) ? ::make_folder(path(relative)) : -1;
}

bool Beneath::remove_folder(const std::string &relative) {
    Handle folder;
    std::string name;
    if (!open_parent(relative, folder, name))
        return false;
    // The folder's own handle is held without delete sharing and would block its removal, so it is
    // closed first. The parent's stays held.
    release(relative);
    return ::remove_folder(path(relative));
}

// NTFS journals its folders' entries itself; Windows has no call to flush one.
std::string Beneath::sync_folder(const std::string &) { return ""; }

std::vector<std::string> Beneath::names_in(const std::string &relative, std::string &failure) {
    Handle folder;
    if (!open_folder(relative, folder)) {
        // A missing folder gives an empty list and leaves failure untouched; only other errors are
        // reported.
        if (errno != ENOENT && errno != ENOTDIR)
            failure = system_reason();
        return {};
    }
    return folder_entries(path(relative), failure);
}
#else

bool Beneath::open_folder(const std::string &relative, Handle &folder) {
    if (const auto found = folders.find(relative); found != folders.end()) {
        folder = found->second;
        return true;
    }
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // Used only for the directory itself, whose name, if not absolute, is taken from the current
    // directory. For any other path open_parent replaces both values.
    Handle holding = AT_FDCWD;
    std::string name = dir;
    if (!relative.empty() && !open_parent(relative, holding, name))
        return false;
    // The directory as named; each folder beneath it only where it is no link.
    const int opened = openat(holding, name.c_str(), relative.empty() ? flags : flags | O_NOFOLLOW);
    if (opened < 0)
        return false;
    folder = folders[relative] = opened;
    return true;
}

void Beneath::close_folder(Handle folder) { close(folder); }

int Beneath::create_new(const std::string &relative) {
    Handle folder;
    std::string name;
    if (!open_parent(relative, folder, name))
        return -1;
    return openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

std::string Beneath::replace(const std::string &from, const std::string &to) {
    Handle from_folder, to_folder;
    std::string from_name, to_name;
    // The checks stop at the first that fails, so errno still belongs to that step when the reason
    // is read.
    if (!open_parent(from, from_folder, from_name) || !open_parent(to, to_folder, to_name) ||
        renameat(from_folder, from_name.c_str(), to_folder, to_name.c_str()) != 0)
        return system_reason();
    return "";
}

int Beneath::link_new(const std::string &existing, const std::string &relative) {
    Handle existing_folder, folder;
    std::string existing_name, name;
    if (!open_parent(existing, existing_folder, existing_name) || !open_parent(relative, folder, name))
        return -1;
    // With no flags, a symbolic link at existing gets the second name itself and is not followed.
    return linkat(existing_folder, existing_name.c_str(), folder, name.c_str(), 0);
}

bool Beneath::remove_file(const std::string &relative) {
    Handle folder;
    std::string name;
    // ENOENT from either step, a missing folder or a missing file, counts as gone.
    return (open_parent(relative, folder, name) && unlinkat(folder, name.c_str(), 0) == 0) || errno == ENOENT;
}

Entry Beneath::entry_at(const std::string &relative, std::string &failure) {
    Handle folder;
    std::string name;
    struct stat status {};
    if (!open_parent(relative, folder, name) ||
        fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            failure = system_reason();
        return Entry::None;
    }
    return entry_of(status.st_mode);
}

int Beneath::make_folder(const std::string &relative) {
    Handle folder;
    std::string name;
    return open_parent(relative, folder, name) ? mkdirat(folder, name.c_str(), 0777) : -1;
}

bool Beneath::remove_folder(const std::string &relative) {
    Handle folder;
    std::string name;
    if (!open_parent(relative, folder, name))
        return false;
    // Dropping the descriptors first keeps the map from handing out the removed folder if one is
    // made again at the same path. The parent's descriptor, needed below, is not among them.
    release(relative);
    return unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}

std::string Beneath::sync_folder(const std::string &relative) {
    Handle folder;
    // An fsync error that nothing_to_flush accepts counts as success.
    if (!open_folder(relative, folder) || (fsync(folder) != 0 && !nothing_to_flush(errno)))
        return system_reason();
    return "";
}

std::vector<std::string> Beneath::names_in(const std::string &relative, std::string &failure) {
    Handle folder;
    if (!open_folder(relative, folder)) {
        if (errno != ENOENT && errno != ENOTDIR)
            failure = system_reason();
        return {};
    }
    return names_listed(folder, failure);
}
#endif
