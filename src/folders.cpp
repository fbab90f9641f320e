/*
 * Wraps the system's calls on folders twice, once for Windows and once for POSIX, and joins and
 * splits paths the same way for both. Windows paths pass through wide and narrow, so callers hold
 * narrow strings on either system. entry_at and folder_entries treat a missing path as an ordinary
 * result and fill failure only for other errors, so a caller must look at failure before it trusts
 * Entry::None or an empty list. On POSIX, folder_entries opens the folder and leaves the reading
 * to names_listed, which also takes a descriptor already open.
 */
#include "folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "os.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

#ifdef _WIN32
bool is_separator(char c) { return c == '/' || c == '\\'; }

char separator_in(const std::string &path) { return path.find('\\') != std::string::npos ? '\\' : '/'; }

bool is_folder(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool exists(const std::string &path) {
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string not_a_folder(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // The reason is read straight after the call that failed, before another call can replace the
    // last error.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return windows_reason(GetLastError());
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? "" : "a file, not a folder";
}

std::string current_folder() {
    // Given no buffer, _wgetcwd allocates one, which must be freed here. It returns null on
    // failure; "." then stands in, and free accepts the null.
    wchar_t *path = _wgetcwd(nullptr, 0);
    std::string converted = path ? narrow(path) : ".";
    std::free(path);
    return converted;
}

int make_folder(const std::string &path) { return _wmkdir(wide(path).c_str()); }

bool remove_folder(const std::string &path) { return _wrmdir(wide(path).c_str()) == 0; }

Entry entry_at(const std::string &path, std::string &failure) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            failure = windows_reason(error);
        return Entry::None;
    }
    // Tested before the folder attribute, because a link to a folder carries both and would pass
    // for a plain folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Entry::Link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? Entry::Folder : Entry::File;
}

// NTFS journals its folders' entries itself; Windows has no call to flush one.
std::string sync_folder(const std::string &) { return ""; }

std::vector<std::string> folder_entries(const std::string &path, std::string &failure) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(path + "/*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Not there, or a file where a folder would be (Wine calls that an invalid name).
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DIRECTORY &&
            error != ERROR_INVALID_NAME)
            failure = windows_reason(error);
        return names;
    }
    do {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    // The loop ends alike at the end of the folder and at a failure; only the last error tells
    // them apart. It is read before FindClose, which could replace it. Names found before a
    // failure are still returned.
    if (GetLastError() != ERROR_NO_MORE_FILES)
        failure = windows_reason(GetLastError());
    FindClose(search);
    return names;
}

// Windows does not let a folder that a process works in be removed.
bool current_folder_gone() { return false; }
#else
bool is_separator(char c) { return c == '/'; }

char separator_in(const std::string &) { return '/'; }

bool is_folder(const std::string &path) {
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const std::string &path) {
    struct stat status {};
    // lstat looks at the link itself, so a link whose target is gone still exists here, though
    // is_folder says false.
    return lstat(path.c_str(), &status) == 0;
}

std::string not_a_folder(const std::string &path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return system_reason();
    return S_ISDIR(status.st_mode) ? "" : "a file, not a folder";
}

std::string current_folder() {
    char *path = getcwd(nullptr, 0);
    std::string copied = path ? path : ".";
    std::free(path);
    return copied;
}

int make_folder(const std::string &path) { return mkdir(path.c_str(), 0777); }

bool remove_folder(const std::string &path) { return rmdir(path.c_str()) == 0; }

Entry entry_at(const std::string &path, std::string &failure) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) // ENOTDIR: a file where a folder would be
            failure = system_reason();
        return Entry::None;
    }
    return entry_of(status.st_mode);
}

std::string sync_folder(const std::string &path) {
    // A folder is opened read-only, which is enough for fsync; O_DIRECTORY makes the open fail on
    // anything else.
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return system_reason();
    std::string reason;
    // Errors that nothing_to_flush accepts are no failure. The reason is taken before close, which
    // may change errno.
    if (fsync(folder) != 0 && !nothing_to_flush(errno))
        reason = system_reason();
    close(folder);
    return reason;
}

Entry entry_of(unsigned mode) {
    if (S_ISLNK(mode))
        return Entry::Link;
    if (S_ISDIR(mode))
        return Entry::Folder;
    return S_ISREG(mode) ? Entry::File : Entry::Other;
}

std::vector<std::string> names_listed(int folder, std::string &failure) {
    std::vector<std::string> names;
    // closedir closes the descriptor its listing was made from, so the listing gets a copy and the
    // caller's descriptor stays open for the caller to close.
    const int copy = dup(folder);
    DIR *listing = copy < 0 ? nullptr : fdopendir(copy);
    if (!listing) {
        failure = system_reason();
        // When fdopendir fails it has not taken over the copy, which would leak if not closed
        // here. When dup itself failed there is nothing to close.
        if (copy >= 0)
            close(copy);
        return names;
    }
    rewinddir(listing); // the copy shares the descriptor's place
    for (;;) {
        errno = 0; // readdir says the end and a failure alike, but for errno
        const dirent *entry = readdir(listing);
        if (!entry) {
            if (errno != 0)
                failure = system_reason();
            // Names read before a failure are still returned, so a filled failure means that the
            // list may be incomplete.
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

std::vector<std::string> folder_entries(const std::string &path, std::string &failure) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (errno != ENOENT && errno != ENOTDIR) // not there, or a file where a folder would be
            failure = system_reason();
        return {};
    }
    std::vector<std::string> names = names_listed(folder, failure);
    // names_listed closed only its own copy, so this descriptor is closed here.
    close(folder);
    return names;
}

// getcwd fails with ENOENT once the directory has been removed.
bool current_folder_gone() {
    char path[4096];
    // The check on errno matters: a path too long for the buffer also makes getcwd fail, but with
    // ERANGE, and that folder is still there.
    return !getcwd(path, sizeof path) && errno == ENOENT;
}
#endif

// Drops the separators at the end of dir but keeps a lone one, so that the root stays the root:
// "pkg//" with "data/secret" gives "pkg/data/secret", and "/" with "data" gives "/data". dir must
// not be empty, as its last character is read.
std::string under(const std::string &dir, const std::string &relative) {
    size_t end = dir.size();
    while (end > 1 && is_separator(dir[end - 1]))
        end--;
    // One separator in a path: the one dir was typed with.
    const char separator = separator_in(dir);
    std::string joined = dir.substr(0, end) + (is_separator(dir[end - 1]) ? "" : std::string(1, separator));
    for (const char c : relative)
        joined += c == '/' ? separator : c;
    return joined;
}

// "data/secret/01.in" gives "data/secret". It splits at '/' alone, so it takes the relative form
// of a path, not one that under() has joined with backslashes.
std::string folder_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}
